// A crash report of any bytes left by an earlier run, taken at the next start: its call
// stack named and its subject line made.
#include "FuzzInput.h"
#include "shell/CrashCatcher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzinput::WriteScratch("crash.txt", data, size);
    const std::string marker = "demo.dmo";
    fuzzinput::WriteScratch("crash.pending", reinterpret_cast<const uint8_t*>(marker.data()), marker.size());
    Lumo::gCrashCatcher.SetReportFolder(fuzzinput::ScratchFolder().string() + "/");
    if (const std::optional<std::string> named = Lumo::gCrashCatcher.TakePendingReport())
        Lumo::CrashCatcher::ReportSubject(*named);
    return 0;
}
