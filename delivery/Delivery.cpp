#include "delivery/Delivery.h"

#include "delivery/ClipboardError.h"
#include "platform/FileSave.h"
#include "platform/Utf8Path.h"

#include <filesystem>

namespace zelbo {

namespace {

constexpr std::string_view kOverwriteQuestion =
    "このファイルはすでに存在しています。\r\n上書きしていいですか？";
constexpr std::string_view kSavedToFile = "乱数表をテキストファイルに保存しました。";
constexpr std::string_view kCopiedToClipboard = "乱数表をクリップボードに書きこみました。";

// status follows links, so a link to nowhere counts as absent and its target gets created.
bool FileExists(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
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
    const std::optional<std::string> chosen = ports.SaveDialog.Execute();
    if (!chosen)
        return;
    const std::filesystem::path path = PathFromUtf8(*chosen);
    // Closing the question without an answer counts as No.
    if (FileExists(path) && ports.Messages.Show(TMessageKind::Confirmation, kOverwriteQuestion,
                                                TMessageButtons::YesNo) != TMessageResult::Yes)
        return;
    WriteFileContent(path, tableText);
    ports.Messages.Show(TMessageKind::Information, kSavedToFile, TMessageButtons::Ok);
}

void CopyTableToClipboard(const TTableText& tableText, TDeliveryPorts& ports) {
    if (!ports.Clipboard.SetText(tableText))
        throw EClipboardError();
    ports.Messages.Show(TMessageKind::Information, kCopiedToClipboard, TMessageButtons::Ok);
}

} // namespace zelbo
