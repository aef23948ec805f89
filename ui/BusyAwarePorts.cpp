/*
 * Builds a port set in which this object stands in for the message box and the save dialog,
 * pausing the busy cursor around each call to inner, which must outlive it.
 */
#include "ui/BusyAwarePorts.h"

#include "ui/BusyCursor.h"

namespace zelbo {

TBusyAwarePorts::TBusyAwarePorts(TDeliveryPorts& inner)
    : inner_(inner), ports_{*this, *this, inner.Clipboard, inner.Texts, inner.Saves} {}

TMessageResult TBusyAwarePorts::Show(TMessageKind kind, std::string_view text,
                                     TMessageButtons buttons) {
    TBusyCursorPause pause;
    return inner_.Messages.Show(kind, text, buttons);
}

std::optional<std::string> TBusyAwarePorts::Execute() {
    TBusyCursorPause pause;
    return inner_.SaveDialog.Execute();
}

} // namespace zelbo
