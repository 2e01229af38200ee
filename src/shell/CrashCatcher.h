// The crash reporter. A fault that nothing handles (segmentation fault, bus error,
// arithmetic fault, illegal instruction, abort) writes a plain-text report to "crash.txt"
// in the user-data folder and saves the demo being recorded; both with only what is safe in
// a signal handler. The next start names the functions in the report's call stack and shows
// it, offering to post it (with the demo) to the report server when one is set.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace Lumo {

class DemoStream;

// One fault as the handler sees it.
struct CrashFault {
    uint32_t code = 0;        // exception code of the table (Access Violation 0xC0000005, ...)
    uintptr_t address = 0;    // program counter at the fault
    uintptr_t dataAddress = 0;
    long threadId = 0;
    static constexpr int kMaxFrames = 64;
    uintptr_t frames[kMaxFrames] = {};  // return addresses, innermost first
    int frameCount = 0;
    // General registers where the processor has them: names and values.
    static constexpr int kMaxRegisters = 24;
    const char* registerNames[kMaxRegisters] = {};
    uint64_t registers[kMaxRegisters] = {};
    int registerCount = 0;
};

// What the application keeps ready for a fault: its crash text and the demo to save.
struct CrashAppState {
    const DemoStream* demo = nullptr;
    bool recording = false;
    uint32_t seed = 0;
    const char* productVersion = "";
    const uint32_t* updateCount = nullptr;
};

class CrashCatcher {
public:
    // Installs the handlers (keeping the ones they replace) on an alternate signal stack,
    // and notes the loaded modules and the system.
    CrashCatcher();
    // Puts the previous handlers back.
    ~CrashCatcher();
    CrashCatcher(const CrashCatcher&) = delete;
    CrashCatcher& operator=(const CrashCatcher&) = delete;

    // The folder of "crash.txt" (with its trailing separator) and the demo file's path.
    void SetReportFolder(const std::string& folder);
    void SetDemoPath(const std::string& path);
    // The application's crash information, appended to every report; set again whenever
    // what it shows changes. Its "Time Loaded" is written by the handler: the time from
    // loadStartTick (plat::TickMs) to the fault.
    void SetCrashInfo(const std::string& text, uint32_t loadStartTick);
    // A file of the application's to send in place of the demo; empty: the demo. The
    // application names it ahead of a fault, as the handler may not call into it.
    void SetExtraAttachment(const std::string& path) { mExtraAttachment = path; }
    void SetAppState(const CrashAppState& state) { mAppState = state; }
    // Notes the modules loaded since construction.
    void RefreshModules();

    // Writes the report of the fault into "crash.txt" and saves the demo; signal-safe.
    void HandleFault(const CrashFault& fault);
    // The report's text for the fault, as HandleFault writes it (signal-safe: a static buffer).
    const char* FormatReport(const CrashFault& fault);

    // The report left by a crash of an earlier run, with the functions of its call stack
    // named; the report is then no longer pending. Nothing when none is waiting.
    std::optional<std::string> TakePendingReport();
    // The file to send with the report last taken (its demo or the application's file),
    // empty for none. It stays apart from this run's demo path: a fault of this run saves its
    // own demo without touching the old report's attachment.
    const std::string& PendingAttachment() const { return mPendingAttachment; }

    // "Exception at SSSS:OOOOOOOO" of the report's first logical address.
    static std::string ReportSubject(const std::string& report);

private:
    std::string mFolder;
    std::string mDemoPath;
    std::string mExtraAttachment;
    std::string mPendingAttachment;
    CrashAppState mAppState;
};

extern CrashCatcher gCrashCatcher;
// The report server's host name; empty: no report is offered for sending.
extern std::string gCrashReportHost;

// The name of an exception code, or null for a code not in the table.
const char* ExceptionName(uint32_t code);

// The multipart form that posts a report to "/plenar_error.php" on the host: the extra
// fields (in key order), "prod", "version", "usertext", "errortitle", "errortext", and,
// when an attachment is given, the file part "demofile" named "tamrix.dmo".
std::string BuildCrashSubmission(const std::string& host, const std::map<std::string, std::string>& extraFields,
                                 const std::string& product, const std::string& version,
                                 const std::string& userText, const std::string& subject,
                                 const std::string& report, const std::optional<std::string>& attachment);

}  // namespace Lumo
