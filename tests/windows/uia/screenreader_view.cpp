// What a Windows screen reader (Narrator, NVDA) reads of the program's window,
// read through UI Automation from another process, as they read it.
// Usage: screenreader_view.exe tree
//        screenreader_view.exe focus NAME
//   tree   every input by its name and control type, the difficulty box's own
//          edit named, and the table whole: its column headers and all 90
//          cells of its 30 rows in the tree, those scrolled away offscreen
//   focus  the element with the keyboard focus is named NAME (waits for it)
// Prints one line a check ("ok: ..." or "FAIL: ...") and ends with status 1
// if one failed. Every wait has a deadline and names the state that never came.
//
// Wine 10's client answers the COM calls that find elements and read their
// names and types (ElementFromHandle, FindAll, CurrentName,
// CurrentControlType) but stubs every pattern and most properties, and its
// GetFocusedElement answers the desktop; the keyboard focus and IsOffscreen
// are read through UI Automation's core calls (UiaNodeFromHandle, UiaNavigate,
// UiaGetPropertyValue), which it answers from the program's providers.

// windows.h first: it declares what the other two use.
// clang-format off
#include <windows.h>
#include <ole2.h>
#include <uiautomation.h>
// clang-format on

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr auto Deadline = std::chrono::seconds(60);
const wchar_t* const Title = L"Quelt pontszámítás";
const wchar_t* const TableName = L"Elérhető pontszámok";
constexpr int Rows = 30;
constexpr int Columns = 3;

int Failures = 0;

std::string Utf8(const std::wstring& Text)
{
    if (Text.empty())
        return {};
    const int Size = WideCharToMultiByte(CP_UTF8, 0, Text.data(), int(Text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string Result(Size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, Text.data(), int(Text.size()), Result.data(), Size, nullptr,
                        nullptr);
    return Result;
}

void Check(bool Condition, const std::string& What)
{
    std::printf("%s: %s\n", Condition ? "ok" : "FAIL", What.c_str());
    std::fflush(stdout);
    if (!Condition)
        ++Failures;
}

bool WaitFor(const std::function<bool()>& Condition)
{
    const auto End = std::chrono::steady_clock::now() + Deadline;
    while (!Condition()) {
        if (std::chrono::steady_clock::now() >= End)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return true;
}

// The COM client's view: the elements under the window, by name and type.
struct TElement
{
    std::wstring Name;
    CONTROLTYPEID Type = 0;
};

std::vector<TElement> Descendants(IUIAutomation* Automation, HWND Window, std::wstring& WindowName)
{
    std::vector<TElement> Found;
    IUIAutomationElement* Root = nullptr;
    IUIAutomationCondition* All = nullptr;
    IUIAutomationElementArray* Array = nullptr;
    if (SUCCEEDED(Automation->ElementFromHandle(Window, &Root)) && Root &&
        SUCCEEDED(Automation->CreateTrueCondition(&All)) &&
        SUCCEEDED(Root->FindAll(TreeScope_Descendants, All, &Array)) && Array) {
        BSTR Text = nullptr;
        if (SUCCEEDED(Root->get_CurrentName(&Text)) && Text)
            WindowName.assign(Text, SysStringLen(Text));
        SysFreeString(Text);
        int Count = 0;
        Array->get_Length(&Count);
        for (int I = 0; I < Count; ++I) {
            IUIAutomationElement* Element = nullptr;
            if (FAILED(Array->GetElement(I, &Element)) || !Element)
                continue;
            TElement Read;
            BSTR Name = nullptr;
            if (SUCCEEDED(Element->get_CurrentName(&Name)) && Name)
                Read.Name.assign(Name, SysStringLen(Name));
            SysFreeString(Name);
            Element->get_CurrentControlType(&Read.Type);
            Found.push_back(Read);
            Element->Release();
        }
    }
    for (IUnknown* Object :
         {static_cast<IUnknown*>(Array), static_cast<IUnknown*>(All), static_cast<IUnknown*>(Root)})
        if (Object)
            Object->Release();
    return Found;
}

// The core calls' view: every node under the window, with the properties
// read through UiaGetPropertyValue.
struct TNode
{
    std::wstring Name;
    CONTROLTYPEID Type = 0;
    bool Offscreen = false;
    bool Focused = false;
};

VARIANT Property(HUIANODE Node, PROPERTYID Id)
{
    VARIANT Value;
    VariantInit(&Value);
    if (FAILED(UiaGetPropertyValue(Node, Id, &Value)))
        VariantInit(&Value);
    return Value;
}

HUIANODE Next(HUIANODE Node, NavigateDirection Direction)
{
    UiaCondition True{ConditionType_True};
    UiaCacheRequest Request{};
    Request.pViewCondition = &True;
    Request.Scope = TreeScope_Element;
    Request.automationElementMode = AutomationElementMode_Full;
    SAFEARRAY* Found = nullptr;
    BSTR Structure = nullptr;
    HUIANODE Result = nullptr;
    if (SUCCEEDED(UiaNavigate(Node, Direction, &True, &Request, &Found, &Structure)) && Found) {
        LONG Index[2] = {0, 0};
        VARIANT Item;
        VariantInit(&Item);
        if (SUCCEEDED(SafeArrayGetElement(Found, Index, &Item)))
            UiaHUiaNodeFromVariant(&Item, &Result);
        SafeArrayDestroy(Found);
    }
    SysFreeString(Structure);
    return Result;
}

void Walk(HUIANODE Node, std::vector<TNode>& Nodes)
{
    for (HUIANODE Child = Next(Node, NavigateDirection_FirstChild); Child;) {
        TNode Read;
        VARIANT Value = Property(Child, UIA_NamePropertyId);
        if (Value.vt == VT_BSTR && Value.bstrVal)
            Read.Name.assign(Value.bstrVal, SysStringLen(Value.bstrVal));
        VariantClear(&Value);
        Value = Property(Child, UIA_ControlTypePropertyId);
        Read.Type = Value.vt == VT_I4 ? Value.lVal : 0;
        Value = Property(Child, UIA_IsOffscreenPropertyId);
        Read.Offscreen = Value.vt == VT_BOOL && Value.boolVal;
        Value = Property(Child, UIA_HasKeyboardFocusPropertyId);
        Read.Focused = Value.vt == VT_BOOL && Value.boolVal;
        Nodes.push_back(Read);
        Walk(Child, Nodes);
        HUIANODE Sibling = Next(Child, NavigateDirection_NextSibling);
        UiaNodeRelease(Child);
        Child = Sibling;
    }
}

std::vector<TNode> Nodes(HWND Window)
{
    std::vector<TNode> Found;
    HUIANODE Root = nullptr;
    if (SUCCEEDED(UiaNodeFromHandle(Window, &Root)) && Root) {
        Walk(Root, Found);
        UiaNodeRelease(Root);
    }
    return Found;
}

bool Has(const std::vector<TElement>& Elements, const std::wstring& Name, CONTROLTYPEID Type)
{
    for (const TElement& Element : Elements)
        if (Element.Name == Name && Element.Type == Type)
            return true;
    return false;
}

void CheckTree(IUIAutomation* Automation, HWND Window)
{
    std::wstring WindowName;
    const auto Elements = Descendants(Automation, Window, WindowName);
    Check(WindowName == Title, "the window is named \"" + Utf8(WindowName) + "\"");
    Check(Has(Elements, L"Várak száma:", UIA_EditControlTypeId),
          "an edit named \"Várak száma:\" (the castle count)");
    Check(Has(Elements, L"Játszott nehézségi fok:", UIA_ComboBoxControlTypeId),
          "a combo box named \"Játszott nehézségi fok:\"");
    Check(Has(Elements, L"Játszott nehézségi fok:", UIA_EditControlTypeId),
          "the difficulty box's own edit, named as the box");
    for (const wchar_t* Box : {L"Ellenségek legyőzése", L"Grál kiásása"})
        Check(Has(Elements, Box, UIA_CheckBoxControlTypeId),
              "a check box named \"" + Utf8(Box) + "\"");
    Check(Has(Elements, TableName, UIA_TableControlTypeId),
          "a table named \"" + Utf8(TableName) + "\"");
    for (const wchar_t* Header : {L"Elérhető pontszám", L"Minimum (nap)", L"Maximum (nap)"})
        Check(Has(Elements, Header, UIA_HeaderControlTypeId),
              "a column header named \"" + Utf8(Header) + "\"");

    // The cells, in the order of the rows, as the core calls walk them.
    std::vector<TNode> Cells;
    for (const TNode& Node : Nodes(Window))
        if (Node.Type == UIA_DataItemControlTypeId)
            Cells.push_back(Node);
    Check(Cells.size() == Rows * Columns,
          std::to_string(Cells.size()) + " cells in the tree, all 30 rows of 3");
    if (Cells.size() != Rows * Columns)
        return;
    int Offscreen = 0;
    for (const TNode& Cell : Cells)
        Offscreen += Cell.Offscreen;
    Check(Cells.front().Name == L"500" && !Cells.front().Offscreen,
          "the first row's score \"" + Utf8(Cells.front().Name) + "\", on screen");
    const TNode& LastDay = Cells[(Rows - 1) * Columns + 1];
    Check(LastDay.Name == L"425" && LastDay.Offscreen,
          "the last row's first day \"" + Utf8(LastDay.Name) + "\", scrolled away: offscreen");
    Check(Offscreen > 0 && Offscreen < Rows * Columns,
          std::to_string(Offscreen) + " cells scrolled away are offscreen, the rest not");
}

void CheckFocus(HWND Window, const std::wstring& Wanted)
{
    std::wstring Heard;
    const bool Arrived = WaitFor([&] {
        Heard.clear();
        for (const TNode& Node : Nodes(Window))
            if (Node.Focused)
                Heard = Node.Name;
        return Heard == Wanted;
    });
    Check(Arrived,
          "the keyboard focus is at \"" + Utf8(Wanted) + "\" (it is at \"" + Utf8(Heard) + "\")");
}

} // namespace

int wmain(int Count, wchar_t** Arguments)
{
    const std::wstring Case = Count > 1 ? Arguments[1] : L"";
    IUIAutomation* Automation = nullptr;
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) ||
        FAILED(CoCreateInstance(__uuidof(CUIAutomation), nullptr, CLSCTX_INPROC_SERVER,
                                __uuidof(IUIAutomation), reinterpret_cast<void**>(&Automation)))) {
        std::printf("FAIL: no UI Automation client here\n");
        return 2;
    }
    HWND Window = nullptr;
    Check(WaitFor([&] {
              Window = FindWindowW(nullptr, Title);
              return Window && IsWindowVisible(Window);
          }),
          "the program's window is shown");
    if (Window && Case == L"tree")
        CheckTree(Automation, Window);
    else if (Window && Case == L"focus" && Count > 2)
        CheckFocus(Window, Arguments[2]);
    else if (Window) {
        std::printf("FAIL: give tree, or focus NAME\n");
        ++Failures;
    }
    Automation->Release();
    CoUninitialize();
    return Failures ? 1 : 0;
}
