#pragma once

#include "delivery/DeliveryPorts.h"

namespace zelbo {

// Delivery ports around others that lift the busy cursor while a message box
// or the save dialog waits for the user, so the cursor says "working" only
// while the program works.
class TBusyAwarePorts final : private IMessageBox, private ISaveDialog {
  public:
    explicit TBusyAwarePorts(TDeliveryPorts& inner);
    TBusyAwarePorts(const TBusyAwarePorts&) = delete;
    TBusyAwarePorts& operator=(const TBusyAwarePorts&) = delete;

    TDeliveryPorts& Ports() { return ports_; }

  private:
    TMessageResult Show(TMessageKind kind, std::string_view text, TMessageButtons buttons) override;
    std::optional<std::string> Execute() override;

    TDeliveryPorts& inner_;
    TDeliveryPorts ports_;
};

} // namespace zelbo
