#pragma once

#include "delivery/DeliveryPorts.h"

#include <string_view>

namespace zelbo {

// Where a made table goes: the window's two output choices.
enum class TDestination { TextFile, Clipboard };

// Hands the table to destination: a file chosen in the save dialog, or the
// clipboard. Platform failures leave as exceptions (EInOutError,
// EClipboardError) and are not caught here.
void DeliverTable(TDestination destination, const TTableText& tableText, TDeliveryPorts& ports);

void SaveTableToFile(std::string_view tableText, TDeliveryPorts& ports);
void CopyTableToClipboard(const TTableText& tableText, TDeliveryPorts& ports);

} // namespace zelbo
