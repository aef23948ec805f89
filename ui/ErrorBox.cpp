#include "ui/ErrorBox.h"

#include "delivery/ClipboardError.h"
#include "ui/AppTitle.h"
#include "ui/QtPorts.h"
#include "ui/WindowTexts.h"

namespace zelbo {

std::string DefaultErrorBoxText(std::string_view message) {
    std::string text(message);
    // Only an ASCII last byte is a single-byte character in UTF-8.
    const bool endsInStop = !text.empty() && static_cast<unsigned char>(text.back()) <= '.';
    if (!text.empty() && !endsInStop) {
        text += '.';
    }
    return text;
}

void ShowCurrentFailure(IErrorBox& box) noexcept {
    try {
        try {
            throw;
        } catch (const std::bad_alloc&) {
            box.Show(kOutOfMemoryText);
        } catch (const EInOutError& failure) {
            box.Show(InOutFailureText(failure));
        } catch (const EClipboardError&) {
            box.Show(kClipboardRefusedText);
        } catch (const std::exception& failure) {
            box.Show(failure.what());
        } catch (...) {
            box.Show(kUnknownFailureText);
        }
    } catch (...) {
        // The box itself failed (no memory left even for it); nothing else
        // can report it, and it must not unwind into Qt.
    }
}

void TQtErrorBox::Show(std::string_view message) {
    ShowOkBox(QMessageBox::Critical, ApplicationTitle(),
              QString::fromStdString(DefaultErrorBoxText(message)));
}

} // namespace zelbo
