#pragma once

#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <memory>
#include <string>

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
    const std::string& Path() const;
    std::size_t Received() const;
    // The writer has closed its end after writing.
    bool SawTheEnd() const;
    void Stop();

    struct TState;

  private:
    std::unique_ptr<TState> state_;
};

// A folder where a table of a gigabyte is written quickly (memory where the
// system offers a file system in memory), or null with the reason in
// whyNot.
std::unique_ptr<QTemporaryDir> FolderForLargeFiles(QString& whyNot);

// Gives the file existing a second name, link.
bool MakeHardLink(const QString& existing, const QString& link);

} // namespace zelbo::test
