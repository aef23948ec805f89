#include "delivery/Delivery.h"

#include "delivery/ClipboardError.h"
#include "platform/FileSave.h"
#include "platform/SavePath.h"

#include <filesystem>

namespace zelbo {

namespace {

// Small enough that the window sees the file grow and Cancel is heard soon.
constexpr std::size_t kSavePiece = std::size_t{1} << 20;

// status follows links, so a link to nowhere counts as absent and its target gets created.
bool FileExists(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    return std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

class TDirectSaveRunner final : public ISaveRunner {
  public:
    void Run(TSaveProgress&, const std::function<void()>& work) override { work(); }
};

// Writes the table a piece at a time, so the window sees it grow. The save
// hears Cancel at every write, and holds it once an in-place rewrite began.
void WriteTable(const std::filesystem::path& path, std::string_view table,
                TSaveProgress& progress) {
    TFileSave save(path, table.size(),
                   {.Cancel = &progress.CancelRequested,
                    .Changing = &progress.Changing,
                    .Written = &progress.Written});
    progress.InPlace = save.Method() == TSaveMethod::InPlace;
    while (!table.empty()) {
        const std::string_view piece = table.substr(0, kSavePiece);
        save.Write(piece);
        table.remove_prefix(piece.size());
    }
    save.Commit();
}

} // namespace

ISaveRunner& DirectSaveRunner() {
    static TDirectSaveRunner runner;
    return runner;
}

void DeliverTable(TDestination destination, const TTableText& tableText, TDeliveryPorts& ports) {
    switch (destination) {
    case TDestination::TextFile:
        SaveTableToFile(tableText.View(), ports);
        return;
    case TDestination::Clipboard:
        CopyTableToClipboard(tableText, ports);
        return;
    }
}

void SaveTableToFile(std::string_view tableText, TDeliveryPorts& ports) {
    const std::optional<std::string> chosen = ports.SaveDialog.Execute();
    if (!chosen)
        return;
    const std::filesystem::path path = SavePathFromUtf8(*chosen);
    // Closing the question without an answer counts as No.
    if (FileExists(path) &&
        ports.Messages.Show(TMessageKind::Confirmation, ports.Texts.OverwriteQuestion,
                            TMessageButtons::YesNo) != TMessageResult::Yes)
        return;
    TSaveProgress progress(tableText.size());
    try {
        ports.Saves.Run(progress, [&] { WriteTable(path, tableText, progress); });
    } catch (const ESaveCancelled&) {
        // The user stopped it: no success, and nothing went wrong to report.
        return;
    }
    ports.Messages.Show(TMessageKind::Information, ports.Texts.SavedToFile, TMessageButtons::Ok);
}

void CopyTableToClipboard(const TTableText& tableText, TDeliveryPorts& ports) {
    if (!ports.Clipboard.SetText(tableText))
        throw EClipboardError();
    ports.Messages.Show(TMessageKind::Information, ports.Texts.CopiedToClipboard,
                        TMessageButtons::Ok);
}

} // namespace zelbo
