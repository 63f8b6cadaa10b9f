// Build-time tool: turns the web build folder into the C++ source of the asset table.
// Usage: larkwheel_assetgen <dist dir> <output .cpp>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentMap>

#include <brotli/encode.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "../phf.h"

namespace {

using larkwheel::assets::Displacement;
using larkwheel::assets::PhfHashes;

constexpr uint64_t kSeed = 0xb33780d1db3dcb27ULL;
constexpr size_t kBucketSize = 5;

struct Asset {
    std::string key;
    QByteArray contents;
};

std::string compress(const QByteArray& input) {
    std::string out(BrotliEncoderMaxCompressedSize(input.size()) + 64, '\0');
    size_t size = out.size();
    // A window no larger than the file: the encoder's tables, which it fills anew for every file, shrink with it.
    int window = BROTLI_MIN_WINDOW_BITS;
    while (window < BROTLI_DEFAULT_WINDOW && (qsizetype(1) << window) - 16 < input.size()) ++window;
    if (!BrotliEncoderCompress(9, window, BROTLI_MODE_GENERIC, input.size(),
                               reinterpret_cast<const uint8_t*>(input.constData()), &size,
                               reinterpret_cast<uint8_t*>(out.data()))) {
        std::fprintf(stderr, "brotli failed\n");
        std::exit(1);
    }
    out.resize(size);
    return out;
}

/// Places every key on its own slot; answers the displacement of each bucket.
struct Phf {
    uint64_t seed;
    std::vector<Displacement> displacements;
    std::vector<size_t> slot_to_key;
};

std::optional<Phf> try_phf(const std::vector<std::string>& keys, uint64_t seed) {
    const size_t n = keys.size();
    const size_t bucket_count = (n + kBucketSize - 1) / kBucketSize;
    std::vector<PhfHashes> hashes;
    for (const auto& key : keys) hashes.push_back(larkwheel::assets::phf_hash(key, seed));

    std::vector<std::vector<size_t>> buckets(bucket_count);
    for (size_t i = 0; i < n; ++i) buckets[hashes[i].g % bucket_count].push_back(i);
    std::vector<size_t> order(bucket_count);
    for (size_t i = 0; i < bucket_count; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return buckets[a].size() > buckets[b].size(); });

    std::vector<Displacement> displacements(bucket_count, {0, 0});
    std::vector<std::optional<size_t>> occupant(n);
    std::vector<uint64_t> tried(n, 0);
    uint64_t generation = 0;
    for (size_t b : order) {
        bool placed = buckets[b].empty();
        for (uint32_t d1 = 0; d1 < n && !placed; ++d1) {
            for (uint32_t d2 = 0; d2 < n && !placed; ++d2) {
                ++generation;
                std::vector<std::pair<size_t, size_t>> to_add;
                bool ok = true;
                for (size_t key : buckets[b]) {
                    const size_t idx = larkwheel::assets::phf_displace(hashes[key].f1, hashes[key].f2, d1, d2) % n;
                    if (occupant[idx] || tried[idx] == generation) { ok = false; break; }
                    tried[idx] = generation;
                    to_add.emplace_back(idx, key);
                }
                if (!ok) continue;
                displacements[b] = {d1, d2};
                for (auto [idx, key] : to_add) occupant[idx] = key;
                placed = true;
            }
        }
        if (!placed) return std::nullopt;
    }
    std::vector<size_t> slot_to_key(n);
    for (size_t i = 0; i < n; ++i) slot_to_key[i] = *occupant[i];
    return Phf{seed, displacements, slot_to_key};
}

/// Starts from the usual seed; a key set that cannot be placed with it moves on to the next.
std::optional<Phf> build_phf(const std::vector<std::string>& keys) {
    for (uint64_t attempt = 0; attempt < 64; ++attempt)
        if (auto phf = try_phf(keys, kSeed + attempt * 0x9e3779b97f4a7c15ULL)) return phf;
    return std::nullopt;
}

std::string literal(std::string_view bytes) {
    std::string out = "\"";
    size_t column = 0;
    for (unsigned char c : bytes) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\%03o", c);
        out += buf;
        if (++column % 40 == 0) out += "\"\n\"";
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <dist dir> <output.cpp>\n", argv[0]);
        return 2;
    }
    const QDir root(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    std::vector<Asset> assets;
    QDirIterator it(root.absolutePath(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        assets.push_back({("/" + root.relativeFilePath(path)).toStdString(), file.readAll()});
    }
    if (std::none_of(assets.begin(), assets.end(), [](const Asset& a) { return a.key == "/index.html"; })) {
        std::fprintf(stderr, "%s has no index.html: build the web app first\n", argv[1]);
        return 1;
    }
    std::sort(assets.begin(), assets.end(), [](const Asset& a, const Asset& b) { return a.key < b.key; });

    std::vector<std::string> keys;
    for (const auto& a : assets) keys.push_back(a.key);
    const auto phf = build_phf(keys);
    if (!phf) {
        std::fprintf(stderr, "no perfect hash found for %zu keys\n", keys.size());
        return 1;
    }
    const auto& [seed, displacements, slot_to_key] = *phf;

    std::string out;
    out += "// Generated from the web build; do not edit.\n#include \"asset_table.h\"\n\n";
    out += "namespace larkwheel::assets {\nnamespace {\n\n";
    out += "constexpr Displacement kDisplacements[] = {\n";
    for (const auto& d : displacements) out += "    {" + std::to_string(d.d1) + "u, " + std::to_string(d.d2) + "u},\n";
    out += "};\n\n";
    // Compressing is most of the tool's time, and each file is compressed on its own: all processors at once.
    const QList<std::string> stored = QtConcurrent::blockingMapped(
        QList<size_t>(slot_to_key.begin(), slot_to_key.end()), [&](size_t key) { return compress(assets[key].contents); });
    for (size_t slot = 0; slot < slot_to_key.size(); ++slot)
        out += "constexpr char kData" + std::to_string(slot) + "[] =\n" + literal(stored[slot]) + ";\n";
    out += "\nconstexpr AssetEntry kEntries[] = {\n";
    for (size_t slot = 0; slot < slot_to_key.size(); ++slot) {
        const Asset& a = assets[slot_to_key[slot]];
        out += "    {" + literal(a.key) + ", {kData" + std::to_string(slot) + ", sizeof kData" + std::to_string(slot) + " - 1}},\n";
    }
    out += "};\n\nconstexpr std::string_view kScriptHashes[] = {\n";
    for (const auto& a : assets) {
        if (!a.key.ends_with(".js")) continue;
        const QByteArray digest = QCryptographicHash::hash(a.contents, QCryptographicHash::Sha256).toBase64();
        out += "    \"'sha256-" + digest.toStdString() + "'\",\n";
    }
    out += "};\n\n}  // namespace\n\n";
    out += "const AssetRecord& embedded_assets() {\n";
    out += "    static const AssetRecord record{\n";
    out += "        {" + std::to_string(seed) + "ull, kDisplacements, kEntries},\n";
    out += "        kScriptHashes,\n";
    out += "        {" + std::to_string(seed) + "ull, {}, {}},\n";
    out += "    };\n    return record;\n}\n\n}  // namespace larkwheel::assets\n";

    // Rewrite only on change, so an unchanged web build recompiles nothing.
    QFile existing(QString::fromLocal8Bit(argv[2]));
    if (existing.open(QIODevice::ReadOnly) && existing.readAll().toStdString() == out) return 0;
    existing.close();
    QSaveFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::WriteOnly) || file.write(out.data(), out.size()) != qint64(out.size()) || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
