/*
 * Puts generated files into the output folder. The writers all end in WriteBytes, which skips
 * unchanged content and otherwise replaces the file through a temporary one. WritePngs spreads
 * only the encoding over threads and does the writing on the calling thread, because the list of
 * written files has no lock. Failures are thrown, except that CopyFrom reports an unreadable
 * source by returning false.
 */
#include "PackOut.h"
#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <mutex>
#include <thread>
#include <iterator>
#include "engine/core/io/PngCodec.h"
#include <stdexcept>

namespace Morvek::Pack {

namespace fs = std::filesystem;

void PackOut::WriteBytes(const std::string& rel, const std::vector<uint8_t>& bytes) {
    fs::path path = _root / rel;
    fs::create_directories(path.parent_path());
    // Listed before the comparison, so an unchanged file still counts as part of the pack.
    _written.push_back(rel);
    {
        // The enclosing block closes this stream before the rename, which some platforms refuse
        // while the target is open.
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes) return;
        }
    }
    // A throw while writing the temporary file leaves the previous version in place.
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, path);
}

void PackOut::WriteText(const std::string& rel, const std::string& text) {
    WriteBytes(rel, std::vector<uint8_t>(text.begin(), text.end()));
}

void PackOut::WritePng(const std::string& rel, const Raster& image) { WriteBytes(rel, EncodePng(image)); }

void PackOut::WritePngs(const std::vector<std::pair<std::string, const Raster*>>& images) {
    std::vector<std::vector<uint8_t>> encoded(images.size());
    // Each index is handed out once and each thread fills only its own slot of encoded, so only
    // failure needs the lock.
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto work = [&] {
        for (size_t i = next++; i < images.size(); i = next++) {
            try {
                encoded[i] = EncodePng(*images[i].second);
            } catch (...) {
                // An exception leaving a thread would terminate the process, so the first one is
                // kept and rethrown after the joins.
                std::lock_guard<std::mutex> lock(failureLock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    // hardware_concurrency may return 0, hence the lower bound. The calling thread is one of the
    // n, so n = 1 starts no others.
    unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < n; ++t) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
    if (failure) std::rethrow_exception(failure);
    // Reached only when all pictures were encoded, so a failed one means that none of the batch is
    // written.
    for (size_t i = 0; i < images.size(); ++i) WriteBytes(images[i].first, encoded[i]);
}

bool PackOut::CopyFrom(const std::string& rel, const fs::path& source) {
    std::ifstream in(source, std::ios::binary);
    if (!in) return false;
    WriteBytes(rel, std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    return true;
}

std::vector<uint8_t> EncodePng(const Raster& image) {
    // Through the engine's codec, so the pack is written by the same code that reads it.
    std::vector<uint8_t> bytes = engine::PngCodec::Encode(image.Width(), image.Height(), 4, image.Bytes().data());
    if (bytes.empty()) throw std::runtime_error("PNG encoding failed");
    return bytes;
}


}
