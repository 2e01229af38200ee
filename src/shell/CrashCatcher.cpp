/*
 * Catches fatal signals and leaves a crash report for the next start. The global gCrashCatcher's
 * constructor records the loaded modules' segments and a system line, then installs OnSignal on an
 * alternate stack. At a fault, the handler collects the code, address, registers and stack frames.
 * HandleFault formats them into fixed global buffers, writes crash.txt, saves the recording demo
 * when one is set, and writes a crash.pending marker naming the attachment. On the next run,
 * TakePendingReport consumes the marker, reads the report and appends function names to its stack
 * lines. ReportSubject and BuildCrashSubmission turn the report into a subject and a multipart
 * HTTP POST request text.
 */
#include "shell/CrashCatcher.h"

#include "platform/Clock.h"
#include "shell/DemoStream.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Lumo {
namespace {

// gPreviousActions runs parallel to this list. Its entries are restored by the destructor, and
// before OnSignal re-raises the signal.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
struct sigaction gPreviousActions[kSignalCount];
bool gInstalled = false;
// Set on the first entry, so a later fault, on this thread or another, skips reporting and goes
// straight to the re-raise.
volatile sig_atomic_t gHandling = 0;

// The loaded modules and their loadable segments, noted ahead of any fault so that the
// handler only reads.
struct ModuleSegment {
    uintptr_t start = 0;
    uintptr_t end = 0;
};
struct Module {
    // Truncated to 255 characters. The last byte is never written, so the path stays terminated.
    char path[256] = {};
    uintptr_t base = 0;
    // Only PT_LOAD segments are kept, at most eight per module. Segments after the eighth are not
    // searched.
    static constexpr int kMaxSegments = 8;
    ModuleSegment segments[kMaxSegments];
    int segmentCount = 0;
};
// NoteModule returns 1 once 96 modules are noted, which stops dl_iterate_phdr.
constexpr int kMaxModules = 96;
Module gModules[kMaxModules];
int gModuleCount = 0;

// Filled once in the constructor. If uname fails it stays empty and the report has no system line.
char gSystemLine[384] = {};

// The application's crash information, cut at its time since loading, which the handler
// fills in. Two copies: the main thread fills the one a fault on another thread is not
// reading, then makes it current.
struct CrashInfoText {
    // When the text holds "Time Loaded: ", head ends just after that label and tail starts at the
    // line break after its value. The report puts the live elapsed time between them.
    char head[2048] = {};
    char tail[2048] = {};
    bool timed = false;
    uint32_t loadStartTick = 0;
};
CrashInfoText gCrashInfo[2];
// Index of the copy FormatReport reads. SetCrashInfo writes the other copy, then flips the index.
std::atomic<int> gCrashInfoCurrent{0};
const char kTimeLoaded[] = "Time Loaded: ";

// Report text, built without allocating.
class ReportText {
public:
    void Clear()
    {
        mLength = 0;
        mText[0] = '\0';
    }
    void Add(const char* text)
    {
        // Text that does not fit is dropped, always leaving room for the terminator.
        while (*text && mLength + 1 < sizeof(mText))
            mText[mLength++] = *text++;
        mText[mLength] = '\0';
    }
    // Digits are collected least significant first, padded with zeros to minDigits, then reversed.
    // For example, Hex(0x1A, 4) collects "A1", pads to "A100" and yields "001A". Output never
    // exceeds 16 digits.
    void Hex(uint64_t value, int minDigits, bool upper = true)
    {
        char digits[17];
        int n = 0;
        const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
        do {
            digits[n++] = set[value & 0xF];
            value >>= 4;
        } while (value != 0 && n < 16);
        while (n < minDigits && n < 16)
            digits[n++] = '0';
        char out[17];
        for (int i = 0; i < n; ++i)
            out[i] = digits[n - 1 - i];
        out[n] = '\0';
        Add(out);
    }
    // Digits fill the buffer from its end. For example, Dec(5, 2) yields "05". Twenty places hold
    // any 64-bit value.
    void Dec(uint64_t value, int minDigits = 1)
    {
        char out[21];
        int n = 20;
        out[n] = '\0';
        do {
            out[--n] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0 || 20 - n < minDigits);
        Add(out + n);
    }
    const char* Text() const { return mText; }
    size_t Length() const { return mLength; }

private:
    // Held in a global: at 64 KiB it would not fit on the handler's 65536-byte alternate stack.
    char mText[65536];
    size_t mLength = 0;
};
ReportText gReport;

// Callback for dl_iterate_phdr. An empty name stands for the program itself, whose path comes from
// /proc/self/exe. readlink does not terminate its output, so the terminator is set at n, or at 0
// when readlink fails.
int NoteModule(dl_phdr_info* info, size_t, void*)
{
    if (gModuleCount >= kMaxModules)
        return 1;
    Module& module = gModules[gModuleCount];
    const char* name = info->dlpi_name;
    if (!name || !*name) {
        // The program itself.
        const ssize_t n = readlink("/proc/self/exe", module.path, sizeof(module.path) - 1);
        module.path[n > 0 ? n : 0] = '\0';
    } else {
        std::strncpy(module.path, name, sizeof(module.path) - 1);
    }
    // dlpi_addr is the load bias, so each segment's runtime range is bias + p_vaddr up to p_memsz
    // further.
    module.base = info->dlpi_addr;
    module.segmentCount = 0;
    for (int i = 0; i < info->dlpi_phnum && module.segmentCount < Module::kMaxSegments; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD)
            continue;
        ModuleSegment& segment = module.segments[module.segmentCount++];
        segment.start = module.base + header.p_vaddr;
        segment.end = segment.start + header.p_memsz;
    }
    ++gModuleCount;
    return 0;
}

// The module holding the address, with its segment number (from 1) and the offset in it.
const Module* FindModule(uintptr_t address, int& segment, uintptr_t& offset)
{
    // A linear scan over every noted segment. On a miss, the outputs keep the caller's values,
    // which AddLogical and FormatReport set to 0.
    for (int m = 0; m < gModuleCount; ++m)
        for (int s = 0; s < gModules[m].segmentCount; ++s)
            if (address >= gModules[m].segments[s].start && address < gModules[m].segments[s].end) {
                segment = s + 1;
                offset = address - gModules[m].segments[s].start;
                return &gModules[m];
            }
    return nullptr;
}

const char* FileNameOf(const char* path)
{
    // Returns the part after the last '/' or '\\', or the whole path when it has neither.
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    return name;
}

void AddLogical(ReportText& report, uintptr_t address, bool withPath)
{
    int segment = 0;
    uintptr_t offset = 0;
    const Module* module = FindModule(address, segment, offset);
    // Writes "SSSS:OOOOOOOO", four hex digits of segment and eight of offset. An unknown address
    // gives "0000:00000000". TakePendingReport and ReportSubject parse exactly these widths.
    report.Hex(static_cast<uint64_t>(segment), 4);
    report.Add(":");
    report.Hex(offset, 8);
    if (withPath) {
        report.Add(" ");
        report.Add(module ? module->path : "?");
    }
}

uint32_t ExceptionCode(int signal, int code)
{
    // Maps the signal and si_code to a code from ExceptionName's table: BUS_ADRALN gives "Data
    // Type Misalignment" and FPE_INTDIV "Integer Divide by Zero". SIGABRT falls to the default,
    // whose code is not in the table, so the report reads "Unknown exception".
    switch (signal) {
    case SIGSEGV:
        return 0xC0000005;
    case SIGBUS:
        return code == BUS_ADRALN ? 0x80000002 : 0xC0000006;
    case SIGILL:
        return code == ILL_PRVOPC ? 0xC0000096 : 0xC000001D;
    case SIGFPE:
        switch (code) {
        case FPE_INTDIV: return 0xC0000094;
        case FPE_INTOVF: return 0xC0000095;
        case FPE_FLTDIV: return 0xC000008E;
        case FPE_FLTOVF: return 0xC0000091;
        case FPE_FLTUND: return 0xC0000093;
        case FPE_FLTRES: return 0xC000008F;
        case FPE_FLTSUB: return 0xC000008C;
        default: return 0xC0000090;
        }
    default:
        return 0x40000015;  // the code of an abnormal end
    }
}

void OnSignal(int signal, siginfo_t* info, void* context)
{
    // Runs on the alternate stack with SA_SIGINFO, so info and context describe the fault.
    if (!gHandling) {
        gHandling = 1;
        CrashFault fault;
        // A null info gives code and data address 0.
        fault.code = ExceptionCode(signal, info ? info->si_code : 0);
        fault.dataAddress = info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
        fault.threadId = static_cast<long>(syscall(SYS_gettid));
        void* frames[CrashFault::kMaxFrames];
        // The captured frames start with the handler's own frames and the signal return path.
        const int count = backtrace(frames, CrashFault::kMaxFrames);
#if defined(__x86_64__)
        const ucontext_t* uc = static_cast<const ucontext_t*>(context);
        const greg_t* r = uc->uc_mcontext.gregs;
        // On x86-64 the faulting instruction comes from the saved context, along with 18
        // registers. kNames and indices run in parallel, with REG_EFL reported as "Flags".
        fault.address = static_cast<uintptr_t>(r[REG_RIP]);
        static const char* const kNames[] = {"RAX", "RBX", "RCX", "RDX", "RSI", "RDI", "RIP",
                                             "RSP", "RBP", "R8",  "R9",  "R10", "R11", "R12",
                                             "R13", "R14", "R15", "Flags"};
        const int indices[] = {REG_RAX, REG_RBX, REG_RCX, REG_RDX, REG_RSI, REG_RDI, REG_RIP, REG_RSP, REG_RBP,
                               REG_R8,  REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15, REG_EFL};
        for (int i = 0; i < 18; ++i) {
            fault.registerNames[i] = kNames[i];
            fault.registers[i] = static_cast<uint64_t>(r[indices[i]]);
        }
        fault.registerCount = 18;
#else
        (void)context;
        // Elsewhere no registers are reported, and the data address stands in as the fault
        // address.
        fault.address = fault.dataAddress;
#endif
        // The frames of the handler itself go: the stack starts at the faulting address.
        int first = 0;
        // If the faulting address is not among the frames, first stays 0 and every frame is kept.
        for (int i = 0; i < count; ++i)
            if (reinterpret_cast<uintptr_t>(frames[i]) == fault.address) {
                first = i;
                break;
            }
        for (int i = first; i < count; ++i)
            fault.frames[fault.frameCount++] = reinterpret_cast<uintptr_t>(frames[i]);
        gCrashCatcher.HandleFault(fault);
    }
    // The process ends as the fault would have ended it.
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == signal)
            sigaction(signal, &gPreviousActions[i], nullptr);
    // The signal is still blocked inside its own handler, so it stays pending and is delivered
    // under the restored action once the handler returns.
    raise(signal);
}

void WriteAll(int fd, const void* data, size_t length)
{
    const char* bytes = static_cast<const char*>(data);
    while (length > 0) {
        // Partial writes are continued. A failed or zero-length write ends the loop silently.
        const ssize_t n = write(fd, bytes, length);
        if (n <= 0)
            return;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
}

void WriteLong(int fd, uint32_t value)
{
    // Little-endian: 0x11223344 is written as 44 33 22 11.
    const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                    static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    WriteAll(fd, bytes, 4);
}

// Bits appended to a byte stream in a fixed buffer, written out as it fills.
class BitTail {
public:
    // Starts from the stream's unfinished last byte and its bit count, so new bits continue least
    // significant first inside that byte.
    BitTail(int fd, uint8_t partialByte, int partialBits) : mFd(fd)
    {
        mBytes[0] = partialByte;
        mBits = partialBits;
    }
    void Put(uint32_t value, int count)
    {
        // Writes the low count bits of value, least significant first. A fresh byte is zeroed
        // before its first bit, and the full 1024-byte buffer is flushed at 8192 bits.
        for (int i = 0; i < count; ++i) {
            if (mBits % 8 == 0)
                mBytes[mBits / 8] = 0;
            if ((value >> i) & 1)
                mBytes[mBits / 8] |= static_cast<uint8_t>(1 << (mBits % 8));
            if (++mBits == static_cast<int>(sizeof(mBytes)) * 8) {
                WriteAll(mFd, mBytes, sizeof(mBytes));
                mBits = 0;
            }
        }
    }
    // Writes only the bytes that hold bits: 13 pending bits write 2 bytes.
    void Finish() { WriteAll(mFd, mBytes, static_cast<size_t>((mBits + 7) / 8)); }

private:
    int mFd;
    uint8_t mBytes[1024];
    int mBits = 0;
};

// The stream, then an idle command at the update of the fault (with the idle commands that
// bridge the gap), as the timing of a recorded command is written.
void WriteStreamWithIdleEnd(int fd, const DemoStream* demo, uint32_t updateCount)
{
    const uint8_t* data = demo->mDemoData.GetData();
    const int bitSize = demo->mDemoData.GetDataBitSize();
    // Whole bytes go straight out. A bitSize of 20 writes 2 bytes and hands byte 2, with its 4
    // bits, to the tail.
    if (data && bitSize / 8 > 0)
        WriteAll(fd, data, static_cast<size_t>(bitSize / 8));
    BitTail tail(fd, data && bitSize % 8 ? data[bitSize / 8] : 0, bitSize % 8);
    int32_t last = demo->mLastDemoUpdateCount;
    // Each command takes a 4-bit delay, so a gap over 15 is bridged by idle commands of 15. A gap
    // of 40 gives two of them, then a final delay of 10.
    while (static_cast<int32_t>(updateCount - last) > 15) {
        tail.Put(15, 4);
        last += 15;
        tail.Put(0, 1);
        tail.Put(kDemoIdle, 5);
    }
    tail.Put(updateCount - last, 4);
    tail.Put(0, 1);
    tail.Put(kDemoIdle, 5);
    tail.Finish();
}

// The demo file as DemoStream::Save writes it, with write() only.
void SaveDemoAtFault(const char* path, const CrashAppState& state)
{
    // The file is opened with O_TRUNC and written with write() alone. The caller ensures
    // state.demo is set.
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const size_t versionLength = std::strlen(state.productVersion);
    WriteLong(fd, kDemoMagic);
    WriteLong(fd, kDemoFormatVersion);
    WriteLong(fd, state.seed);
    const unsigned char length[2] = {static_cast<unsigned char>(versionLength),
                                     static_cast<unsigned char>(versionLength >> 8)};
    WriteAll(fd, length, 2);
    WriteAll(fd, state.productVersion, versionLength);
    // The block length counts the marker count plus each marker's 2-byte length, name and 4-byte
    // update. Markers "a" and "bc" give 4 + 7 + 8 = 19.
    uint32_t blockLength = 4;
    for (const DemoMarker& marker : state.demo->mDemoMarkers)
        blockLength += 2 + static_cast<uint32_t>(marker.name.size()) + 4;
    WriteLong(fd, blockLength);
    WriteLong(fd, static_cast<uint32_t>(state.demo->mDemoMarkers.size()));
    for (const DemoMarker& marker : state.demo->mDemoMarkers) {
        // Name and version lengths are written as two bytes, keeping the low 16 bits of the size.
        const unsigned char nameLength[2] = {static_cast<unsigned char>(marker.name.size()),
                                             static_cast<unsigned char>(marker.name.size() >> 8)};
        WriteAll(fd, nameLength, 2);
        WriteAll(fd, marker.name.data(), marker.name.size());
        WriteLong(fd, static_cast<uint32_t>(marker.updateCount));
    }
    // Without an update counter, the fault is placed at update 0.
    const uint32_t updateCount = state.updateCount ? *state.updateCount : 0;
    WriteLong(fd, updateCount);
    WriteStreamWithIdleEnd(fd, state.demo, updateCount);
    close(fd);
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// The function at segment:offset of the module in this process, demangled, with its
// displacement; empty when the module is not loaded here or the address has no name.
std::string NameOf(const std::string& modulePath, int segment, uintptr_t offset)
{
    for (int m = 0; m < gModuleCount; ++m) {
        // The path must match a module of this process exactly. Segment numbers run from 1 to its
        // segment count.
        if (modulePath != gModules[m].path || segment < 1 || segment > gModules[m].segmentCount)
            continue;
        // Rebuilding the address from this run's segment start lets an offset recorded at the
        // fault resolve even if the module now loads at another base.
        const uintptr_t address = gModules[m].segments[segment - 1].start + offset;
        Dl_info info{};
        if (!dladdr(reinterpret_cast<void*>(address), &info) || !info.dli_sname)
            return std::string();
        int status = 0;
        char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        std::string name = status == 0 && demangled ? demangled : info.dli_sname;
        std::free(demangled);
        // The distance from the nearest symbol is appended in hex, such as "+0x1F". An exact hit
        // adds nothing.
        const uintptr_t displacement = address - reinterpret_cast<uintptr_t>(info.dli_saddr);
        if (displacement != 0) {
            char text[32];
            std::snprintf(text, sizeof(text), "+0x%lX", static_cast<unsigned long>(displacement));
            name += text;
        }
        return name;
    }
    return std::string();
}

}  // namespace

CrashCatcher gCrashCatcher;
std::string gCrashReportHost;

const char* ExceptionName(uint32_t code)
{
    static const struct {
        uint32_t code;
        const char* name;
    } kNames[] = {
        {0x40000005, "Segment Notification"},
        {0x80000003, "Breakpoint"},
        {0x80000004, "Single step"},
        {0x00000000, "Wait 0"},
        {0x00000080, "Abandoned Wait 0"},
        {0x000000C0, "User APC"},
        {0x00000102, "Timeout"},
        {0x00000103, "Pending"},
        {0x80000001, "Guard Page Violation"},
        {0x80000002, "Data Type Misalignment"},
        {0xC0000005, "Access Violation"},
        {0xC0000006, "In Page Error"},
        {0xC0000017, "No Memory"},
        {0xC000001D, "Illegal Instruction"},
        {0xC0000025, "Noncontinuable Exception"},
        {0xC0000026, "Invalid Disposition"},
        {0xC000008C, "Array Bounds Exceeded"},
        {0xC000008D, "Float Denormal Operand"},
        {0xC000008E, "Divide by Zero"},
        {0xC000008F, "Float Inexact Result"},
        {0xC0000090, "Float Invalid Operation"},
        {0xC0000091, "Float Overflow"},
        {0xC0000092, "Float Stack Check"},
        {0xC0000093, "Float Underflow"},
        {0xC0000094, "Integer Divide by Zero"},
        {0xC0000095, "Integer Overflow"},
        {0xC0000096, "Privileged Instruction"},
        {0xC00000FD, "Stack Overflow"},
        {0xC000013A, "Ctrl+C Exit"},
    };
    // A linear search. A code not in the table gives null, and FormatReport then writes "Unknown
    // exception".
    for (const auto& entry : kNames)
        if (entry.code == code)
            return entry.name;
    return nullptr;
}

CrashCatcher::CrashCatcher()
{
    // backtrace loads its unwinder on first use, which a signal handler must not do.
    void* frame[1];
    // This warm-up call is made once, when the global is constructed.
    backtrace(frame, 1);
    // Modules loaded after this point are not known until RefreshModules runs again.
    RefreshModules();
    utsname system{};
    if (uname(&system) == 0)
        std::snprintf(gSystemLine, sizeof(gSystemLine), "System: %s %s %s %s\r\n", system.sysname, system.release,
                      system.version, system.machine);

    // A static 64 KiB stack lets the handler run even when the fault comes from an exhausted
    // thread stack.
    static char alternateStack[65536];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof(alternateStack);
    sigaltstack(&stack, nullptr);
    struct sigaction action{};
    action.sa_sigaction = OnSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // The previous actions are saved so the destructor and OnSignal can restore them.
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &action, &gPreviousActions[i]);
    gInstalled = true;
}

CrashCatcher::~CrashCatcher()
{
    // Restores the saved actions only if the constructor installed its own.
    if (!gInstalled)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &gPreviousActions[i], nullptr);
    gInstalled = false;
}

void CrashCatcher::RefreshModules()
{
    // The module table is rewritten in place from the start.
    gModuleCount = 0;
    dl_iterate_phdr(NoteModule, nullptr);
}

void CrashCatcher::SetReportFolder(const std::string& folder) { mFolder = folder; }

void CrashCatcher::SetDemoPath(const std::string& path) { mDemoPath = path; }

void CrashCatcher::SetCrashInfo(const std::string& text, uint32_t loadStartTick)
{
    // Writes the copy not currently read, then flips the index at the end, so the handler never
    // reads a copy half written by this thread. Each part is cut to 2047 characters.
    CrashInfoText& next = gCrashInfo[1 - gCrashInfoCurrent.load()];
    next.loadStartTick = loadStartTick;
    const size_t label = text.find(kTimeLoaded);
    next.timed = label != std::string::npos;
    if (next.timed) {
        const size_t value = label + sizeof(kTimeLoaded) - 1;
        // With no line break after the label, the value runs to the end of the text and tail is
        // empty.
        const size_t end = std::min(text.find("\r\n", value), text.size());
        std::snprintf(next.head, sizeof(next.head), "%s", text.substr(0, value).c_str());
        std::snprintf(next.tail, sizeof(next.tail), "%s", text.substr(end).c_str());
    } else {
        std::snprintf(next.head, sizeof(next.head), "%s", text.c_str());
        next.tail[0] = '\0';
    }
    gCrashInfoCurrent = 1 - gCrashInfoCurrent.load();
}

const char* CrashCatcher::FormatReport(const CrashFault& fault)
{
    // Builds into the single global buffer, so each call overwrites the text returned by the
    // previous one.
    ReportText& r = gReport;
    r.Clear();
    const char* name = ExceptionName(fault.code);
    if (name) {
        r.Add("Exception: ");
        r.Add(name);
        r.Add(" (code 0x");
    } else {
        r.Add("Unknown exception: (code 0x");
    }
    // The code is written in lowercase hex with no padding, the address with at least 8 digits,
    // and the thread id in hex.
    r.Hex(fault.code, 1, false);
    r.Add(") at address ");
    r.Hex(fault.address, 8);
    r.Add(" in thread ");
    r.Hex(static_cast<uint64_t>(fault.threadId), 1);
    r.Add("\r\n");

    int segment = 0;
    uintptr_t offset = 0;
    const Module* module = FindModule(fault.address, segment, offset);
    r.Add("Module: ");
    r.Add(module ? FileNameOf(module->path) : "?");
    r.Add("\r\nLogical Address: ");
    AddLogical(r, fault.address, false);
    r.Add("\r\n\r\n");

    for (int i = 0; i < fault.frameCount; ++i) {
        r.Hex(fault.frames[i], 16);
        r.Add(" ");
        AddLogical(r, fault.frames[i], true);
        r.Add("\r\n");
    }
    r.Add("\r\n");

    for (int i = 0; i < fault.registerCount; ++i) {
        r.Add(fault.registerNames[i]);
        r.Add(":");
        r.Hex(fault.registers[i], 16);
        // Six registers per line, with a line break after the last one, and a blank line after the
        // block.
        r.Add((i + 1) % 6 == 0 || i + 1 == fault.registerCount ? "\r\n" : " ");
    }
    if (fault.registerCount > 0)
        r.Add("\r\n");
    r.Add(gSystemLine);
    const CrashInfoText& info = gCrashInfo[gCrashInfoCurrent.load()];
    if (info.head[0]) {
        r.Add("\r\n");
        r.Add(info.head);
        if (info.timed) {
            // Unsigned subtraction stays right across a wrap of the tick counter. For example,
            // 3725 seconds prints "01:02:05". Hours past 99 widen the field.
            const uint32_t seconds = (plat::TickMs() - info.loadStartTick) / 1000;
            r.Dec(seconds / 3600, 2);
            r.Add(":");
            r.Dec(seconds / 60 % 60, 2);
            r.Add(":");
            r.Dec(seconds % 60, 2);
        }
        r.Add(info.tail);
    }
    return r.Text();
}

void CrashCatcher::HandleFault(const CrashFault& fault)
{
    // Until the application has named its folder there is nowhere to write.
    if (mFolder.empty())
        return;
    FormatReport(fault);
    char path[512];
    // The folder is joined directly to the file name, so it must end with a separator. The path is
    // cut at 511 characters.
    std::snprintf(path, sizeof(path), "%scrash.txt", mFolder.c_str());
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        WriteAll(fd, gReport.Text(), gReport.Length());
        WriteAll(fd, "\r\n", 2);
        close(fd);
    }
    // A demo is saved only when one exists, recording is on, and a path was set.
    const bool withDemo = mAppState.demo && mAppState.recording && !mDemoPath.empty();
    if (withDemo)
        SaveDemoAtFault(mDemoPath.c_str(), mAppState);
    // The next start shows the report; the marker names the file to attach: the
    // application's own when it named one (the demo is saved all the same), else the demo.
    const std::string* attachment = !mExtraAttachment.empty() ? &mExtraAttachment : withDemo ? &mDemoPath : nullptr;
    std::snprintf(path, sizeof(path), "%scrash.pending", mFolder.c_str());
    // With no attachment the marker is left empty, and TakePendingReport then stores an empty
    // attachment path.
    fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        if (attachment)
            WriteAll(fd, attachment->c_str(), attachment->size());
        close(fd);
    }
}

std::optional<std::string> CrashCatcher::TakePendingReport()
{
    const std::string marker = mFolder + "crash.pending";
    // Without the marker there is no report to take. Removing the marker below makes each report
    // taken once, while crash.txt stays on disk.
    if (access(marker.c_str(), F_OK) != 0)
        return std::nullopt;
    const std::string attachment = ReadWholeFile(marker);
    std::remove(marker.c_str());
    std::string report = ReadWholeFile(mFolder + "crash.txt");
    mPendingAttachment = attachment;

    // Stack lines "<address> SSSS:OOOOOOOO <module path>" get the function's name.
    RefreshModules();
    std::string named;
    size_t start = 0;
    while (start < report.size()) {
        size_t end = report.find("\r\n", start);
        if (end == std::string::npos)
            end = report.size();
        std::string line = report.substr(start, end - start);
        const size_t colon = line.find(':');
        // A stack line has 16 hex digits, a space, SSSS:OOOOOOOO, a space and the path. Its first
        // colon therefore sits at 21, its spaces at 16 and 30, and the path starts at 31. Register
        // lines such as "RAX:..." have their first colon at 3 and are skipped.
        if (colon == 21 && line.size() > 32 && line[16] == ' ' && line[30] == ' ') {
            bool hex = true;
            for (size_t i = 17; i < 30; ++i)
                hex = hex && (i == 21 || IsHex(line[i]));
            if (hex) {
                const int segment = static_cast<int>(std::strtol(line.substr(17, 4).c_str(), nullptr, 16));
                const uintptr_t offset = std::strtoul(line.substr(22, 8).c_str(), nullptr, 16);
                // Lines whose module or address has no name here are kept unchanged.
                const std::string name = NameOf(line.substr(31), segment, offset);
                if (!name.empty())
                    line += "  " + name;
            }
        }
        named += line;
        if (end < report.size())
            named += "\r\n";
        // Skips the CRLF pair. The last line gets no line break added when the report did not end
        // with one.
        start = end + 2;
    }
    return named;
}

std::string CrashCatcher::ReportSubject(const std::string& report)
{
    const std::string label = "Logical Address: ";
    const size_t at = report.find(label);
    // Takes the 13 characters "SSSS:OOOOOOOO" after the label. A report without the label gets the
    // all-zero form that AddLogical writes for an unknown address.
    return "Exception at " + (at == std::string::npos ? std::string("0000:00000000") : report.substr(at + label.size(), 13));
}

// Returns the whole request text, headers and body, for the given host. Extra fields come first in
// the map's key order, then the fixed fields, then the attachment's contents as a file part when
// given.
std::string BuildCrashSubmission(const std::string& host, const std::map<std::string, std::string>& extraFields,
                                 const std::string& product, const std::string& version,
                                 const std::string& userText, const std::string& subject,
                                 const std::string& report, const std::optional<std::string>& attachment)
{
    const std::string boundary = "---------------------------7d3e1f30eec";
    std::string body;
    const auto part = [&](const std::string& name, const std::string& value) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n";
        body += value + "\r\n";
    };
    for (const auto& [name, value] : extraFields)
        part(name, value);
    part("prod", product);
    part("version", version);
    part("usertext", userText);
    part("errortitle", subject);
    part("errortext", report);
    if (attachment) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"demofile\"; filename=\"tamrix.dmo\"\r\n";
        body += "Content-Type: application/octet-stream\r\n\r\n";
        body += *attachment + "\r\n";
    }
    body += "--" + boundary + "--\r\n";

    std::string head = "POST /plenar_error.php HTTP/1.1\r\n";
    head += "Content-Type: multipart/form-data; boundary=" + boundary + "\r\n";
    head += "User-Agent: Mozilla/4.0 (compatible; tamrix)\r\n";
    head += "Host: " + host + "\r\n";
    // The body is finished before the header is built, so Content-Length counts its exact byte
    // size.
    head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    return head + body;
}

}  // namespace Lumo
