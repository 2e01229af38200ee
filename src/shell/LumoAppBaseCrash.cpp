// The application's side of the crash reporter: what a fault saves, and the report a crash
// of the last run left, shown at this start with the offer to send it.
#include "shell/LumoAppBase.h"

#include "fonts/SysFont.h"
#include "platform/Clock.h"
#include "base/CommonUtils.h"
#include "shell/CrashCatcher.h"
#include "shell/HTTPTransfer.h"
#include "widgets/Dialog.h"
#include "widgets/DialogButton.h"
#include "widgets/EditListener.h"
#include "widgets/EditWidget.h"
#include "widgets/WidgetManager.h"

namespace Lumo {
namespace {

// These ids are distinct from 9001 and 9002, which the demo tools use, so CloseDialogById closes
// only the intended dialog.
constexpr int kReportDialogId = 9003;
constexpr int kDetailsDialogId = 9004;
constexpr int kProgressDialogId = 9005;
constexpr int kRetryDialogId = 9006;
// Caps the comment both as the edit widget's limit and when the text is read back.
constexpr size_t kMaxComment = 8192;

// The report's first lines; the whole text is in "crash.txt" and on the clipboard.
std::string ReportExcerpt(const std::string& report)
{
    // Takes at most 12 CRLF-separated lines, each re-joined with a plain "\n".
    std::string excerpt;
    size_t start = 0;
    for (int line = 0; line < 12 && start < report.size(); ++line) {
        size_t end = report.find("\r\n", start);
        if (end == std::string::npos)
            end = report.size();
        excerpt += report.substr(start, end - start) + "\n";
        // Steps past the CRLF. After the last line, start passes the end and the loop stops.
        start = end + 2;
    }
    return excerpt;
}

Dialog* ToolDialog(int id, const std::string& header, const std::string& lines, int buttonMode,
                   const std::string& first, const std::string& second)
{
    // The dialog is built with first as its footer label. The yes/no buttons, when this buttonMode
    // creates them, are then relabelled.
    auto* dialog = new Dialog(nullptr, nullptr, id, true, header, lines, first, buttonMode);
    if (dialog->mYesButton)
        dialog->mYesButton->mLabel = first;
    if (dialog->mNoButton)
        dialog->mNoButton->mLabel = second;
    return dialog;
}

}  // namespace

void LumoAppBase::PrepareCrashReport()
{
    gCrashCatcher.RefreshModules();
    gCrashCatcher.SetDemoPath(mDemoFilePath);
    // Passes the addresses of mDemo and mUpdateCount rather than their current values.
    gCrashCatcher.SetAppState(CrashAppState{&mDemo, mDemoRecording, mInitTick, mProductVersion.c_str(), &mUpdateCount});
    gCrashCatcher.SetCrashInfo(BuildCrashInfo(), mLoadStartTick);
    // Asked here rather than at the fault: the handler runs in a signal handler, where
    // calling into the application (allocating a string) is not safe.
    gCrashCatcher.SetExtraAttachment(GetExtraCrashText());
}

void LumoAppBase::ShowPendingCrashReport()
{
    if (IsScreensaver())
        return;
    const std::optional<std::string> report = gCrashCatcher.TakePendingReport();
    if (!report)
        return;
    // Copies the whole report to the clipboard before any dialog, so the text is kept even if the
    // user closes at once.
    PutTextOnClipboard(*report);
    // The report belongs to the run before: nothing of it goes into this run's demo.
    const bool recording = mDemoRecording;
    const bool playback = mDemoPlayback;
    mDemoRecording = false;
    mDemoPlayback = false;

    // Without a report host, only a single Close button is offered.
    const bool canSend = !gCrashReportHost.empty();
    Dialog* offer = canSend ? ToolDialog(kReportDialogId, "An unexpected error has occured!", ReportExcerpt(*report),
                                         Dialog::BUTTONS_YES_NO, "Send Report", "Close Now")
                            : ToolDialog(kReportDialogId, "An unexpected error has occured!", ReportExcerpt(*report),
                                         Dialog::BUTTONS_FOOTER, "Close Now", "");
    // Centres a 640 by 480 dialog on the logical screen, as the other tool dialogs are centred by
    // their own size.
    offer->Resize((mLogicalWidth - 640) / 2, (mLogicalHeight - 480) / 2, 640, 480);
    const int answer = RunToolDialog(offer, kReportDialogId);
    CloseDialogById(kReportDialogId);
    if (canSend && answer == Dialog::IdYes)
        SubmitCrashReport(*report);

    // The demo flags are restored only after any submission dialogs have also finished.
    mDemoRecording = recording;
    mDemoPlayback = playback;
}

void LumoAppBase::SubmitCrashReport(const std::string& report)
{
    Dialog* details = ToolDialog(kDetailsDialogId, "Error Details",
                                 "Please help out by providing as much information as you can about this crash.",
                                 Dialog::BUTTONS_YES_NO, "Continue", "Abort");
    // The listener and font live on this stack frame, so the comment widget is removed and deleted
    // below before they go out of scope.
    EditListener acceptAll;
    auto* comment = new EditWidget(0, &acceptAll);
    SysFont font("Tahoma", 8, false, false, false);
    comment->SetFont(&font);
    comment->mMaxChars = int(kMaxComment);
    details->AddWidget(comment);
    details->Resize((mLogicalWidth - 640) / 2, (mLogicalHeight - 300) / 2, 640, 300);
    comment->Resize(34, 150, 640 - 68, 24);
    const int answer = RunToolDialog(details, kDetailsDialogId, comment);
    const std::string userText = comment->mString.substr(0, kMaxComment);
    // Detached from the dialog before deletion, so the dialog no longer holds it when it is
    // closed.
    details->RemoveWidget(comment);
    delete comment;
    CloseDialogById(kDetailsDialogId);
    if (answer != Dialog::IdYes)
        return;

    std::optional<std::string> attachment;
    Buffer demo;
    const std::string& attachmentPath = gCrashCatcher.PendingAttachment();
    // The attachment is sent only if a path was recorded and the file reads. Otherwise the report
    // goes without it.
    if (!attachmentPath.empty() && ReadFileToBuffer(attachmentPath, demo, true))
        attachment = std::string(reinterpret_cast<const char*>(demo.GetData()), size_t(demo.GetDataLength()));
    std::map<std::string, std::string> fields;
    AddCrashFormFields(fields);
    const std::string request = BuildCrashSubmission(gCrashReportHost, fields, mProductName, mProductVersion, userText,
                                                     CrashCatcher::ReportSubject(report), report, attachment);
    HTTPTransfer transfer;
    for (;;) {
        // Each retry restarts the same prebuilt request.
        transfer.StartRequest("http://" + gCrashReportHost + "/plenar_error.php", request);
        Dialog* progress =
            ToolDialog(kProgressDialogId, "Submitting Report", "Please Wait", Dialog::BUTTONS_FOOTER, "Abort", "");
        progress->Resize((mLogicalWidth - 400) / 2, (mLogicalHeight - 200) / 2, 400, 200);
        // Adds one " ." per elapsed second, wrapping after nine.
        uint32_t lastDot = plat::TickMs();
        int dots = 0;
        RunToolDialog(progress, kProgressDialogId, nullptr, [&] {
            if (plat::TickMs() - lastDot >= 1000) {
                // Advancing by 1000 rather than resetting to now keeps the one-second cadence when
                // steps run late.
                lastDot += 1000;
                ++dots;
                std::string text = "Please Wait";
                for (int i = 0; i < dots % 10; ++i)
                    text += " .";
                progress->mDialogLines = text;
                progress->MarkDirty();
            }
            const int result = transfer.GetResult();
            // Any finished state ends the dialog with IdNo, so IdYes can only come from the
            // footer's Abort button.
            if (result != HTTPTransfer::RESULT_RUNNING && result != HTTPTransfer::RESULT_IDLE)
                progress->mResult = Dialog::IdNo;
        });
        if (progress->mResult == Dialog::IdYes) {
            transfer.AbortTransfer();
            transfer.WaitForEnd();
        }
        CloseDialogById(kProgressDialogId);
        const int result = transfer.GetResult();
        // A completed or user-aborted transfer ends here. Any other outcome offers a retry, which
        // loops back to a fresh request.
        if (result == HTTPTransfer::RESULT_DONE || result == HTTPTransfer::RESULT_ABORTED)
            return;
        Dialog* retry = ToolDialog(kRetryDialogId, "Connection Failed", "Failed to connect to server.",
                                   Dialog::BUTTONS_YES_NO, "Retry", "Cancel");
        retry->Resize((mLogicalWidth - 400) / 2, (mLogicalHeight - 200) / 2, 400, 200);
        const int again = RunToolDialog(retry, kRetryDialogId);
        CloseDialogById(kRetryDialogId);
        if (again != Dialog::IdYes)
            return;
    }
}

}  // namespace Lumo
