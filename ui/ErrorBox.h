#pragma once

#include <exception>
#include <new>
#include <string>
#include <string_view>

namespace zelbo {

// The text the default error box shows for an exception's message: the
// message with "." appended unless it is empty or ends in a single-byte
// character no greater than ".".
std::string DefaultErrorBoxText(std::string_view message);

// Where failures that leave an event handler are shown.
class IErrorBox {
  public:
    virtual ~IErrorBox() = default;
    // message is the exception's own text; the box formats it.
    virtual void Show(std::string_view message) = 0;
};

// Shows the exception being handled in box: the window's text for a failed
// file or stream, the clipboard, std::bad_alloc, or anything thrown that is
// no std::exception (ui/WindowTexts.h), else the exception's own text (the
// window's exceptions carry the window's texts). Call only inside a catch block.
void ShowCurrentFailure(IErrorBox& box) noexcept;

// The one guard for event handlers: runs handler and shows any exception
// leaving it in box, so that none unwinds through Qt's frames. Returns the
// handler's result, or fallback after a failure.
template <class Handler>
auto RunGuarded(Handler&& handler, IErrorBox& box, decltype(handler()) fallback) {
    try {
        return handler();
    } catch (...) {
        ShowCurrentFailure(box);
    }
    return fallback;
}

// The guard for handlers without a result; false after a failure.
template <class Handler> bool RunGuarded(Handler&& handler, IErrorBox& box) {
    try {
        handler();
        return true;
    } catch (...) {
        ShowCurrentFailure(box);
    }
    return false;
}

// The default error box: a message box with the application title as
// caption, the stop icon and one OK button.
class TQtErrorBox final : public IErrorBox {
  public:
    void Show(std::string_view message) override;
};

} // namespace zelbo
