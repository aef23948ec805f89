#pragma once

#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <cstddef>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>

namespace zelbo::test {

// A named pipe that a thread of its own reads a little now and then, as a
// slow consumer does, until the writer closes its end or Stop.
class TDrippingPipe {
  public:
    TDrippingPipe();
    ~TDrippingPipe();
    TDrippingPipe(const TDrippingPipe&) = delete;
    TDrippingPipe& operator=(const TDrippingPipe&) = delete;

    bool IsOpen() const;
    // The pipe has a name in a folder, so it exists as a file there (POSIX);
    // Windows keeps pipes in a namespace of their own.
    bool IsAFile() const;
    // The pipe's name, as the save dialog gives a path.
    const std::string& Path() const { return path_; }
    std::size_t Received() const { return received_; }
    // The writer has closed its end after writing.
    bool SawTheEnd() const { return ended_; }
    void Stop() {
        thread_.request_stop();
        if (thread_.joinable())
            thread_.join();
        Close();
    }

  private:
    // The system's handles of the pipe.
    struct TEnd;

    void Drip(std::stop_token stop);
    void Close();

    std::unique_ptr<TEnd> end_;
    std::string path_;
    std::atomic<std::size_t> received_{0};
    std::atomic<bool> ended_{false};
    std::jthread thread_;
};

// A folder where a table of a gigabyte is written quickly (memory where the
// system offers a file system in memory), or null with the reason in
// whyNot.
std::unique_ptr<QTemporaryDir> FolderForLargeFiles(QString& whyNot);

// Gives the file existing a second name, link.
bool MakeHardLink(const QString& existing, const QString& link);

} // namespace zelbo::test
