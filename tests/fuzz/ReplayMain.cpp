#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>
#include <vector>

// The fuzz targets' entry point, as libFuzzer calls it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

namespace {

bool Replay(const QFileInfo& Info, int& Count)
{
    QFile file(Info.filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(Info.filePath()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    // A copy of exactly the file's length, so that AddressSanitizer sees a read past its end.
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(data.data(), data.size());
    ++Count;
    return true;
}

} // namespace

// Feeds every file of the folders (or the files) named on the command line to the fuzz target,
// in name order, without fuzzing: the normal build's guard that the corpus still passes. A broken
// invariant aborts inside the target; no input at all is an error too.
int main(int argc, char** argv)
{
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        const QFileInfo arg(QString::fromLocal8Bit(argv[i]));
        if (arg.isDir()) {
            const QFileInfoList files = QDir(arg.filePath()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
            for (const QFileInfo& file : files) {
                if (!Replay(file, count))
                    return 1;
            }
        } else if (!Replay(arg, count)) {
            return 1;
        }
    }
    std::printf("%d inputs replayed\n", count);
    return count > 0 ? 0 : 1;
}
