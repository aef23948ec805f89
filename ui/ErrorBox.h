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

// The text for an out-of-memory failure.
inline constexpr std::string_view kOutOfMemoryText = "ﾒﾓﾘが足りません";

// Where failures that leave an event handler are shown.
class IErrorBox {
  public:
    virtual ~IErrorBox() = default;
    // message is the exception's own text; the box formats it.
    virtual void Show(std::string_view message) = 0;
};

// Runs handler and shows any exception leaving it in box; returns the
// handler's result, or fallback after a failure.
template <class Handler>
auto RunGuarded(Handler&& handler, IErrorBox& box, decltype(handler()) fallback) {
    try {
        return handler();
    } catch (const std::bad_alloc&) {
        box.Show(kOutOfMemoryText);
    } catch (const std::exception& failure) {
        box.Show(failure.what());
    }
    return fallback;
}

// The default error box: a message box with the application title as
// caption, the stop icon and one OK button.
class TQtErrorBox final : public IErrorBox {
  public:
    void Show(std::string_view message) override;
};

} // namespace zelbo
