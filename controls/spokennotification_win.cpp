#include "spokennotification.h"

#include <QString>
#include <QWidget>

#include <windows.h>

namespace {

// UI Automation's notification event (Windows 10 1709 and later), as
// uiautomationcoreapi.h declares it; MinGW-w64's headers before version 12
// lack it, so the functions are looked up in UIAutomationCore.dll, which
// also leaves older Windows without them, not without the program.
enum TNotificationKind
{
    NotificationKindActionCompleted = 2
};
enum TNotificationProcessing
{
    NotificationProcessingImportantMostRecent = 1
};
using THostProviderFromHwnd = HRESULT(WINAPI*)(HWND, IUnknown**);
using TRaiseNotificationEvent = HRESULT(WINAPI*)(IUnknown*, TNotificationKind,
                                                 TNotificationProcessing, BSTR, BSTR);

struct TUiaCore
{
    THostProviderFromHwnd HostProviderFromHwnd = nullptr;
    TRaiseNotificationEvent RaiseNotificationEvent = nullptr;
};

const TUiaCore& UiaCore()
{
    static const TUiaCore Core = [] {
        TUiaCore Found;
        if (HMODULE Library = LoadLibraryW(L"UIAutomationCore.dll")) {
            Found.HostProviderFromHwnd = reinterpret_cast<THostProviderFromHwnd>(
                reinterpret_cast<void*>(GetProcAddress(Library, "UiaHostProviderFromHwnd")));
            Found.RaiseNotificationEvent = reinterpret_cast<TRaiseNotificationEvent>(
                reinterpret_cast<void*>(GetProcAddress(Library, "UiaRaiseNotificationEvent")));
        }
        return Found;
    }();
    return Core;
}

// Groups the program's notifications, so that a newer one replaces one not yet spoken.
const wchar_t* const ActivityId = L"quelt-pontszamitas.table";

} // namespace

void RaiseSpokenNotification(QWidget* Source, const QString& Text)
{
    const TUiaCore& Core = UiaCore();
    if (!Source || !Core.HostProviderFromHwnd || !Core.RaiseNotificationEvent)
        return;
    const HWND Window = reinterpret_cast<HWND>(Source->window()->winId());
    IUnknown* Provider = nullptr;
    if (FAILED(Core.HostProviderFromHwnd(Window, &Provider)) || !Provider)
        return;
    BSTR Spoken =
        SysAllocStringLen(reinterpret_cast<const OLECHAR*>(Text.utf16()), UINT(Text.size()));
    BSTR Activity = SysAllocString(ActivityId);
    Core.RaiseNotificationEvent(Provider, NotificationKindActionCompleted,
                                NotificationProcessingImportantMostRecent, Spoken, Activity);
    SysFreeString(Activity);
    SysFreeString(Spoken);
    Provider->Release();
}
