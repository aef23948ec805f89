#include "platform/FileSave.h"

#include "platform/Interrupts.h"
#include "platform/MemoryHeadroom.h"
#include "platform/RewriteFailure.h"
#include "platform/SaveSystem.h"

#include <cstdio>
#include <random>

namespace zelbo {

namespace {

constexpr int kMaxTempAttempts = 100;

// What the window grows by while it saves and a huge page, the margin Make keeps.
constexpr std::uint64_t kMemoryMargin = std::uint64_t{18} << 20;

std::string TempName() {
    std::random_device device;
    const std::uint64_t value = (std::uint64_t{device()} << 32) | device();
    char name[32];
    std::snprintf(name, sizeof name, ".zelbo-%012llx.tmp",
                  static_cast<unsigned long long>(value & 0xffffffffffffULL));
    return name;
}

} // namespace

void ThrowIfSaveStopped(const TSaveOptions& options) {
    if (options.Interruptible)
        ThrowIfInterrupted();
    if (options.Cancel && options.Cancel->load())
        throw ESaveCancelled{};
}

class TFileSave::TState {
  public:
    TState(const std::filesystem::path& path, std::uint64_t totalSize, const TSaveOptions& options)
        : system_(path, options.Calls), method_(system_.Method()), totalSize_(totalSize),
          options_(options) {
        switch (method_) {
        case TSaveMethod::Stream:
            system_.OpenStream();
            break;
        case TSaveMethod::InPlace:
            OpenInPlace();
            break;
        case TSaveMethod::Replace:
            OpenTemporary();
            break;
        }
    }

    ~TState() {
        if (!tempName_.empty())
            system_.RemoveTemporary(tempName_);
        if (holding_)
            system_.EndHold();
    }

    TSaveMethod Method() const { return method_; }

    void Write(std::string_view bytes) {
        if (method_ == TSaveMethod::InPlace && !changed_)
            BeginChange();
        RunRewriteStep(rewriting_, [&] {
            while (!bytes.empty()) {
                // Also after a short write; once a rewrite has begun the stop waits.
                if (!changed_)
                    ThrowIfSaveStopped(options_);
                const std::size_t taken = system_.WritePiece(bytes, PieceRule());
                bytes.remove_prefix(taken);
                if (options_.Written)
                    options_.Written->fetch_add(taken, std::memory_order_relaxed);
            }
        });
    }

    void Commit() {
        if (method_ == TSaveMethod::Replace) {
            // The last moment a stop keeps the old file (rule 3).
            ThrowIfSaveStopped(options_);
            CommitReplace();
            return;
        }
        if (method_ == TSaveMethod::InPlace) {
            if (!changed_)
                BeginChange();
            system_.KeepOldMetadata();
        }
        RunRewriteStep(rewriting_, [&] {
            if (method_ == TSaveMethod::InPlace)
                system_.Flush();
            system_.Close();
        });
        if (holding_) {
            holding_ = false;
            system_.EndHold();
        }
    }

  private:
    TPieceRule PieceRule() const {
        if (changed_)
            return {options_.StallLimit, nullptr, options_.Interruptible};
        return {options_.StallLimit, &options_, false};
    }

    // Rule 1: every limit before the first change, then the room is taken.
    // reclaimable counts what the old file gives back when truncated.
    void RequireLimits(std::uint64_t reclaimable) {
        const std::uint64_t needed = totalSize_;
        if (const auto room = system_.FreeRoom(); room && *room + reclaimable < needed)
            system_.Refuse(TRefusal::NoRoom);
        // A file in memory (tmpfs) is charged to the writer, who is killed
        // past its limit rather than failed: refused as a Make that does not fit.
        if (system_.HoldsFilesInMemory())
            RequireMemory((needed > reclaimable ? needed - reclaimable : 0) + kMemoryMargin);
        if (const auto limit = system_.FileSizeLimit(); limit && needed > *limit)
            system_.Refuse(TRefusal::OverFileSizeLimit);
        if (const auto room = system_.QuotaRoom(); room && *room + reclaimable < needed)
            system_.Refuse(TRefusal::OverQuota);
    }

    void OpenInPlace() {
        method_ = TSaveMethod::InPlace;
        RequireLimits(system_.OpenInPlace());
        system_.Reserve(totalSize_);
    }

    void OpenTemporary() {
        if (system_.StartReplace() == TReplaceStart::InPlaceOnly) {
            OpenInPlace();
            return;
        }
        RequireLimits(0);
        if (options_.UnnamedTemporary && system_.CreateUnnamed(options_.NewFileMode)) {
            unnamed_ = true;
        } else {
            for (int attempt = 1;; ++attempt) {
                std::string name = TempName();
                const TCreateResult result = system_.CreateTemporary(name, options_.NewFileMode);
                if (result == TCreateResult::Created) {
                    tempName_ = std::move(name);
                    break;
                }
                if (result == TCreateResult::FolderRefused) {
                    OpenInPlace();
                    return;
                }
                if (attempt == kMaxTempAttempts)
                    system_.Refuse(TRefusal::NamesTaken);
            }
        }
        system_.Reserve(totalSize_);
    }

    // The first change to an in-place file: the length becomes the new one
    // (the reserved room stays), then the writes overwrite from the start.
    // From here on a stop is held and so are the process's endings.
    void BeginChange() {
        ThrowIfSaveStopped(options_);
        if (options_.Changing)
            options_.Changing->store(true);
        system_.HoldEndings();
        holding_ = true;
        changed_ = true;
        system_.SetLength(totalSize_);
        rewriting_ = true;
    }

    void CommitReplace() {
        if (system_.Exists())
            system_.KeepOldMetadata();
        system_.Flush();
        if (unnamed_) {
            if (!system_.Exists()) {
                // Nothing to replace: the file appears whole under its name.
                if (!system_.NameUnnamed({}))
                    system_.Refuse(TRefusal::NamesTaken);
                system_.FlushFolder();
                return;
            }
            // No call replaces a name with an unnamed file; its name exists
            // only between these two steps.
            for (int attempt = 1; tempName_.empty(); ++attempt) {
                std::string name = TempName();
                if (system_.NameUnnamed(name))
                    tempName_ = std::move(name);
                else if (attempt == kMaxTempAttempts)
                    system_.Refuse(TRefusal::NamesTaken);
            }
        }
        system_.Close();
        system_.Replace(tempName_);
        tempName_.clear();
        system_.FlushFolder();
    }

    TSaveSystem system_;
    TSaveMethod method_;
    std::uint64_t totalSize_;
    TSaveOptions options_;
    // An in-place rewrite has begun to change the file.
    bool changed_ = false;
    // ... and has changed it: the old table is gone.
    bool rewriting_ = false;
    // The process's endings wait (HoldEndings).
    bool holding_ = false;
    bool unnamed_ = false;
    // The named temporary file while it exists.
    std::string tempName_;
};

TFileSave::TFileSave(const std::filesystem::path& path, std::uint64_t totalSize,
                     const TSaveOptions& options)
    : state_(std::make_unique<TState>(path, totalSize, options)) {}

TFileSave::~TFileSave() = default;

TSaveMethod TFileSave::Method() const {
    return state_->Method();
}

void TFileSave::Write(std::string_view bytes) {
    state_->Write(bytes);
}

void TFileSave::Commit() {
    state_->Commit();
}

TSaveTargetKind FindSaveTargetKind(const std::filesystem::path& path) {
    TSaveSystem system(path, nullptr);
    if (!system.Exists())
        return TSaveTargetKind::New;
    if (system.Method() == TSaveMethod::Stream)
        return TSaveTargetKind::Stream;
    system.RequireWritable();
    return TSaveTargetKind::File;
}

// The same on every system: one save, its one write, its commit.
void WriteFileContent(const std::filesystem::path& path, std::string_view content,
                      const TSaveOptions& options) {
    TFileSave save(path, content.size(), options);
    save.Write(content);
    save.Commit();
}

} // namespace zelbo
