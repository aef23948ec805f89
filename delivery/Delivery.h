#pragma once

#include "delivery/DeliveryPorts.h"
#include "engine/TableRequest.h"

#include <string_view>

namespace zelbo {

// Hands the table to the destination the request names: 0 a file chosen in
// the save dialog, 1 the clipboard, anything else nowhere. Platform failures
// leave as exceptions (EInOutError, EClipboardError) and are not caught here.
void DeliverTable(const TTableRequest& request, const TTableText& tableText,
                  TDeliveryPorts& ports);

void SaveTableToFile(std::string_view tableText, TDeliveryPorts& ports);
void CopyTableToClipboard(const TTableText& tableText, TDeliveryPorts& ports);

} // namespace zelbo
