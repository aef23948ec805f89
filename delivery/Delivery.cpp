#include "delivery/Delivery.h"

#include "delivery/ClipboardError.h"
#include "delivery/FileWriter.h"

#include <sys/stat.h>

namespace zelbo {

namespace {

constexpr std::string_view kOverwriteQuestion =
    "このファイルはすでに存在しています。\r\n上書きしていいですか？";
constexpr std::string_view kSavedToFile = "乱数表をテキストファイルに保存しました。";
constexpr std::string_view kCopiedToClipboard = "乱数表をクリップボードに書きこみました。";

// stat follows links, so a link to nowhere counts as absent and its target gets created.
bool FileExists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

} // namespace

void DeliverTable(const TTableRequest& request, const TTableText& tableText,
                  TDeliveryPorts& ports) {
    if (request.Destination == 0)
        SaveTableToFile(tableText.View(), ports);
    else if (request.Destination == 1)
        CopyTableToClipboard(tableText, ports);
}

void SaveTableToFile(std::string_view tableText, TDeliveryPorts& ports) {
    const std::optional<std::string> path = ports.SaveDialog.Execute();
    if (!path)
        return;
    // Closing the question without an answer counts as No.
    if (FileExists(*path) && ports.Messages.Show(TMessageKind::Confirmation, kOverwriteQuestion,
                                                 TMessageButtons::YesNo) != TMessageResult::Yes)
        return;
    WriteFileContent(*path, tableText);
    ports.Messages.Show(TMessageKind::Information, kSavedToFile, TMessageButtons::Ok);
}

void CopyTableToClipboard(const TTableText& tableText, TDeliveryPorts& ports) {
    if (!ports.Clipboard.SetText(tableText))
        throw EClipboardError();
    ports.Messages.Show(TMessageKind::Information, kCopiedToClipboard, TMessageButtons::Ok);
}

} // namespace zelbo
