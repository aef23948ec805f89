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

// Small enough that the window sees the file grow and Cancel is heard soon.
constexpr std::size_t kSavePiece = std::size_t{1} << 20;

// stat follows links, so a link to nowhere counts as absent and its target gets created.
bool FileExists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

class TDirectSaveRunner final : public ISaveRunner {
  public:
    void Run(TSaveProgress&, const std::function<void()>& work) override { work(); }
};

// Writes the table a piece at a time. Cancel is heard between pieces and
// before the commit, but not once an in-place rewrite has begun.
void WriteTable(const std::string& path, std::string_view table, TSaveProgress& progress) {
    TFileSave save(path, table.size());
    progress.InPlace = save.Method() == TSaveMethod::InPlace;
    for (;;) {
        if (progress.CancelRequested && progress.MayCancel())
            throw ESaveCancelled{};
        if (table.empty())
            break;
        if (progress.InPlace)
            progress.Changing = true;
        const std::string_view piece = table.substr(0, kSavePiece);
        save.Write(piece);
        table.remove_prefix(piece.size());
        progress.Written += piece.size();
    }
    save.Commit();
}

} // namespace

ISaveRunner& DirectSaveRunner() {
    static TDirectSaveRunner runner;
    return runner;
}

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
    TSaveProgress progress(tableText.size());
    try {
        ports.Saves.Run(progress, [&] { WriteTable(*path, tableText, progress); });
    } catch (const ESaveCancelled&) {
        // The user stopped it: no success, and nothing went wrong to report.
        return;
    }
    ports.Messages.Show(TMessageKind::Information, kSavedToFile, TMessageButtons::Ok);
}

void CopyTableToClipboard(const TTableText& tableText, TDeliveryPorts& ports) {
    if (!ports.Clipboard.SetText(tableText))
        throw EClipboardError();
    ports.Messages.Show(TMessageKind::Information, kCopiedToClipboard, TMessageButtons::Ok);
}

} // namespace zelbo
