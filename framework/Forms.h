#pragma once
// Forms and the controls the windows use. Windows are created when the objects are
// constructed; properties act on the live window. Events are member-function callbacks
// run through Application::HandleException.
#include "Picture.h"
#include "StringList.h"
#include <windows.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

using NotifyEvent = std::function<void(Object* sender)>;

// Runs an event handler; a failure that escapes it goes to Application::HandleException.
void RunEvent(const NotifyEvent& event, Object* sender);

struct FontSpec {
    std::string name = "MS Sans Serif";
    int height = 13;          // pixels
    bool bold = false;
    COLORREF color = RGB(0, 0, 0);
    BYTE charset = DEFAULT_CHARSET;  // HEBREW_CHARSET where a label asks for it
};

class WinControl;

class Control : public Object {
public:
    virtual ~Control();
    HWND Handle() const { return hwnd_; }
    void SetBounds(int left, int top, int width, int height);
    RECT BoundsRect() const;             // relative to the parent's client area
    virtual void SetCaption(const std::string& text);
    std::string Caption() const;
    void SetEnabled(bool enabled);
    bool Enabled() const;
    void SetVisible(bool visible);
    bool Visible() const;
    virtual void SetFont(const FontSpec& font);
    const FontSpec& Font() const { return font_; }
    void SetTabOrder(int order);         // position among the parent's tab stops
    int TabOrder() const { return tabOrder_; }
    // Messages the parent forwards to its child (WM_COMMAND notifications, colours).
    virtual bool HandleNotify(UINT code) { (void)code; return false; }
    virtual HBRUSH HandleCtlColor(HDC dc);
    virtual bool HandleDrawItem(const DRAWITEMSTRUCT& item) { (void)item; return false; }

protected:
    friend class WinControl;
    Control() = default;
    void CreateHandle(WinControl* parent, const char* className, DWORD style, DWORD exStyle,
                      int left, int top, int width, int height);
    HWND hwnd_ = nullptr;
    FontSpec font_;
    HFONT hfont_ = nullptr;
    int tabOrder_ = -1;
    WinControl* parent_ = nullptr;
};

// A control that holds other controls (forms and panels).
class WinControl : public Control {
public:
    ~WinControl() override;
    COLORREF Color() const { return color_; }
    void SetColor(COLORREF color);
    void AddChild(Control* child);
    void RemoveChild(Control* child);
    HWND ClientHandle() const { return hwnd_; }
    HBRUSH BackgroundBrush();            // solid brush of Color()
    // Moves the child to that position among the tab stops (and in the windows' z-order).
    void MoveInTabOrder(Control* child, int order);

protected:
    LRESULT DispatchChildMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled);
    bool EraseBackground(HDC dc);
    std::map<HWND, Control*> children_;
    std::vector<Control*> tabList_;      // children that take part in Tab navigation, in order
    COLORREF color_ = GetSysColor(COLOR_BTNFACE);
    HBRUSH brush_ = nullptr;
};

class Form : public WinControl {
public:
    // Registers a window class of that name and creates the (hidden) top-level window.
    Form(const std::string& className, int clientWidth, int clientHeight);
    ~Form() override;

    void SetClientSize(int width, int height);
    int ClientWidth() const;
    int ClientHeight() const;
    void SetStayOnTop(bool onTop);
    void CenterOnScreen();
    void SetBorderIcons(bool minimize, bool maximize);
    void Show();
    void Hide();
    void Close();                        // closing the main form ends the application
    void Minimize();
    void Restore();
    bool IsMinimized() const;
    void BringToFront();

    NotifyEvent OnCreate;
    NotifyEvent OnDestroy;

    // Called by the application object.
    void DoCreate();
    void DoDestroy();

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    void ApplyWindowSize(int clientWidth, int clientHeight);
    void PressFocusedButton();
    bool destroyed_ = false;
    bool destroyingWindow_ = false;
    HWND lastFocus_ = nullptr;
};

class Label : public Control {
public:
    // A width or height of 0 sizes the label to its caption (and keeps it so).
    Label(WinControl* parent, const std::string& caption, int left, int top, int width = 0, int height = 0);
    HBRUSH HandleCtlColor(HDC dc) override;
    void SetCaption(const std::string& text) override;
    void SetFont(const FontSpec& font) override;

private:
    void FitToCaption();
    bool autoWidth_ = false;
    bool autoHeight_ = false;
};

// A push button that shows an optional glyph to the left of its caption. The glyph's
// bottom-left pixel gives its transparent colour.
class BitBtn : public Control {
public:
    BitBtn(WinControl* parent, const std::string& caption, int left, int top, int width, int height);
    ~BitBtn() override;
    void SetGlyph(HBITMAP glyph);        // the button takes ownership
    HBITMAP Glyph() const { return glyph_; }
    bool HandleNotify(UINT code) override;
    bool HandleDrawItem(const DRAWITEMSTRUCT& item) override;
    void Click();                        // as a user's press
    NotifyEvent OnClick;

private:
    void DrawGlyph(HDC dc, int left, int top, bool disabled) const;
    HBITMAP glyph_ = nullptr;
};

class CheckBox : public Control {
public:
    CheckBox(WinControl* parent, const std::string& caption, int left, int top, int width, int height = 17);
    bool Checked() const;
    void SetChecked(bool checked);       // raises OnClick when the state changes, as a user's click
    bool HandleNotify(UINT code) override;
    NotifyEvent OnClick;
};

// Drop-down list that only offers its items. A selection made by the program raises no event.
class ComboBox : public Control {
public:
    ComboBox(WinControl* parent, int left, int top, int width);
    int Count() const;
    void AddItem(const std::string& text, Object* object);
    void ClearItems();
    std::string Item(int index) const;
    Object* ItemObject(int index) const;
    int ItemIndex() const;
    void SetItemIndex(int index);
    std::string Text() const;            // the selected item's text, empty when none
    bool HandleNotify(UINT code) override;
    NotifyEvent OnChange;
};

// Read-only multi-line text with a vertical scroll bar.
class Memo : public Control {
public:
    Memo(WinControl* parent, int left, int top, int width, int height);
    void SetLines(const StringList& lines);
    void SetText(const std::string& text);
    std::string Text() const;
    void LoadFromFile(const std::string& path);   // raises EInOutError when it cannot be read
    void Clear();
    HBRUSH HandleCtlColor(HDC dc) override;       // white
};

enum class PanelBevel { None, Raised, Lowered };

// A container drawn in its colour with a one-pixel outer bevel (raised unless set otherwise).
class Panel : public WinControl {
public:
    Panel(WinControl* parent, int left, int top, int width, int height);
    void SetBevelOuter(PanelBevel bevel);
    PanelBevel BevelOuter() const { return bevel_; }

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    void Paint();
    PanelBevel bevel_ = PanelBevel::Raised;
};

// Shows its picture stretched to its area.
class Image : public Control {
public:
    Image(WinControl* parent, int left, int top, int width, int height);
    Picture& GetPicture() { return picture_; }
    void Invalidate();

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    Picture picture_;
};

class Timer : public Object {
public:
    explicit Timer(unsigned intervalMs = 1000);
    ~Timer() override;
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    void SetInterval(unsigned ms);
    unsigned Interval() const { return interval_; }
    NotifyEvent OnTimer;

private:
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD);
    void Restart();
    unsigned interval_;
    bool enabled_ = false;
    UINT_PTR id_ = 0;
};
