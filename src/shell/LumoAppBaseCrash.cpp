// The application's side of the crash reporter: what a fault saves, and the report a crash
// of the last run left, shown at this start.
#include "shell/LumoAppBase.h"

#include "shell/CommonUtils.h"
#include "shell/CrashCatcher.h"
#include "shell/HTTPTransfer.h"

namespace Lumo {

void LumoAppBase::PrepareCrashReport()
{
    gCrashCatcher.RefreshModules();
    gCrashCatcher.SetDemoPath(mDemoFilePath);
    gCrashCatcher.SetAppState(CrashAppState{&mDemo, mDemoRecording, mInitTick, mProductVersion.c_str(), &mUpdateCount});
    gCrashCatcher.SetCrashInfo(BuildCrashInfo());
}

void LumoAppBase::ShowPendingCrashReport()
{
    gCrashCatcher.SetReportFolder(GetUserDataDir());
    const std::optional<std::string> report = gCrashCatcher.TakePendingReport();
    if (!report)
        return;
    PutTextOnClipboard(*report);
    const std::string header = "An unexpected error has occured!";
    if (gCrashReportHost.empty()) {
        ShowMessageBox(header + "\r\n\r\n" + *report, "Fatal Error!", 0x10);
        return;
    }
    if (ShowMessageBox(header + "\r\n\r\n" + *report + "\r\n\r\nSend Report?", "Fatal Error!", 0x14) != 6)
        return;

    std::optional<std::string> attachment;
    const std::string demoPath = gCrashCatcher.DemoPath();
    Buffer demo;
    if (!demoPath.empty() && ReadFileToBuffer(demoPath, demo, true))
        attachment = std::string(reinterpret_cast<const char*>(demo.GetData()), size_t(demo.GetDataLength()));
    std::map<std::string, std::string> fields;
    AddCrashFormFields(fields);
    const std::string request =
        BuildCrashSubmission(gCrashReportHost, fields, mProductName, mProductVersion, std::string(),
                             CrashCatcher::ReportSubject(*report), *report, attachment);
    HTTPTransfer transfer;
    for (;;) {
        transfer.StartRequest("http://" + gCrashReportHost + "/plenar_error.php", request);
        transfer.WaitForEnd();
        const int result = transfer.GetResult();
        if (result == HTTPTransfer::RESULT_DONE || result == HTTPTransfer::RESULT_ABORTED)
            return;
        // OK retries, Cancel gives up.
        if (ShowMessageBox("Failed to connect to server.", "Connection Failed", 0x31) != 1)
            return;
    }
}

}  // namespace Lumo
