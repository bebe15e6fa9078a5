// The analyzer's second-round samplers against bare peers, in one run:
//   screenshot: capture of a drawn 1280 x 720 screen into a render texture, its read-back copy,
//               JPEG at quality 50 and GZip, as the screenshot feature does them, against a bare
//               tjCompress2 plus zlib GZip of the same pixels (target within 1.1x);
//   log line:   the log capture's threaded handler (the engine's log signal raised with the
//               feature subscribed), against a bare bounded locked queue push (target within 1.5x);
//   recorder:   SetCustomRecorder, against a bare hash-map maximum (target within 1.5x).
// Each is the best of five rounds.
#include <turbojpeg.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Application.h"
#include "BenchReport.h"
#include "MainThread.h"
#include "ManualClock.h"
#include "Player.h"
#include "Render/AsyncGPUReadback.h"
#include "Render/ImageConversion.h"
#include "Render/RenderTexture.h"
#include "Render/ScreenCapture.h"
#include "Render/ScreenRenderer.h"
#include "Runtime/Config/PerfanalyzerConfigManager.h"
#include "Runtime/Core/PerfAnalyzer.h"
#include "Runtime/Core/PerfAnalyzerAgent.h"
#include "Runtime/Core/PerfAnalyzerGZIP.h"
#include "Runtime/Core/PerfAnalyzerKey.h"
#include "Screen.h"

namespace {

namespace pa = zantrel::perfanalyzer;
using Clock = std::chrono::steady_clock;
constexpr int kRounds = 5;

template <class F, class G>
double Best(F&& measured, G&& after) {
    double best = 1e300;
    for (int r = 0; r < kRounds; ++r) {
        const auto start = Clock::now();
        measured();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
        after();
    }
    return best;
}

std::vector<unsigned char> GzipPeer(const unsigned char* data, unsigned long size) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> out(deflateBound(&stream, size) + 32);
    stream.next_in = const_cast<unsigned char*>(data);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

void Report(const char* what, const char* ours, double oursSeconds, const char* peer, double peerSeconds,
            double target) {
    std::printf("%-12s %-34s %10.1f us | %-30s %10.1f us | x%.2f (target within %.1fx)\n", what, ours,
                oursSeconds * 1e6, peer, peerSeconds * 1e6, oursSeconds / peerSeconds, target);
}

}  // namespace

int main() {
    if (!bench::Optimised("perfanalyzer_samplers_bench")) return bench::kNotOptimised;
    const auto folder = std::filesystem::temp_directory_path() / "zt-perfanalyzer-samplers-bench";
    engine::ApplicationSettings settings;
    settings.persistentDataPath = folder.string();
    settings.platform = engine::RuntimePlatform::LinuxPlayer;
    engine::Application::Configure(settings);
    engine::ScreenSettings screen;
    screen.width = 1280;
    screen.height = 720;
    engine::Screen::Configure(screen);
    engine::Player player;
    auto& clock = *player.manualClock();
    pa::PerfanalyzerConfigManager::SetTransportOverride(
        [](net::HttpRequest, pa::PerfanalyzerConfigManager::Completion done) {
            net::HttpResponse response;
            response.status = 200;
            response.body = R"({"feature":"4","device_level":"0","time":"0"})";
            engine::MainThread::Post([done = std::move(done), response] { done(response); });
        });
    double t = 0.0;
    const auto frameAt = [&](double at) {
        clock.Set(t = at);
        player.RunFrame();
    };
    pa::PerfAnalyzerAgent::Init("AbCdEfGhIjKlMnOpQrStUv12", pa::PerfAnalyzerToken::UploadTypeEnum::Dev, "bench", false);
    frameAt(0.25);
    frameAt(0.5);
    frameAt(1.0);
    frameAt(1.01);
    if (!pa::PerfAnalyzer::IsInit()) {
        std::fprintf(stderr, "perfanalyzer_samplers_bench: the analyzer did not start\n");
        return 1;
    }

    // Screenshot: the screen drawn once, then captured, read back, encoded and packed.
    engine::ScreenRenderer::EnsureUpToDate();
    std::vector<std::uint8_t> pixels;
    std::shared_ptr<engine::RenderTexture> rt;
    const double oursCapture = Best(
        [&] {
            rt = engine::RenderTexture::GetTemporary(1280, 720);
            engine::ScreenCapture::CaptureScreenshotIntoRenderTexture(rt);
            engine::AsyncGPUReadback::Request(rt, 0, engine::TextureFormat::RGBA32,
                                              [&](engine::AsyncGPUReadbackRequest& done) { pixels = done.GetData(); });
        },
        [&] {
            frameAt(t + 0.02);  // the read-back completes
            frameAt(t + 0.02);
            engine::RenderTexture::ReleaseTemporary(rt);
        });
    if (pixels.size() != std::size_t{1280} * 720 * 4) {
        std::fprintf(stderr, "perfanalyzer_samplers_bench: the read-back did not complete\n");
        return 1;
    }
    std::size_t oursBytes = 0;
    const double oursEncode = Best(
        [&] {
            const auto jpg =
                engine::ImageConversion::EncodeArrayToJPG(pixels, engine::TextureFormat::RGBA32, 1280, 720, 0, 50);
            oursBytes = pa::PerfAnalyzerGZIP::GZipBytes(jpg, static_cast<int>(jpg.size())).size();
        },
        [] {});
    const double oursShot = oursCapture + oursEncode;
    std::size_t peerBytes = 0;
    tjhandle tj = tjInitCompress();
    const double peerShot = Best(
        [&] {
            unsigned char* buffer = nullptr;
            unsigned long size = 0;
            tjCompress2(tj, pixels.data(), 1280, 0, 720, TJPF_RGBA, &buffer, &size, TJSAMP_420, 50, TJFLAG_BOTTOMUP);
            peerBytes = GzipPeer(buffer, size).size();
            tjFree(buffer);
        },
        [] {});
    tjDestroy(tj);

    // Log lines: 20 a round (the capture's bound), drained by a frame.
    constexpr int kLines = 20;
    const std::string line = "bench log line with some text";
    const std::string stack;
    const double oursLog = Best(
        [&] {
            for (int i = 0; i < kLines; ++i)
                engine::Application::logMessageReceivedThreaded().Invoke(line, stack, engine::LogType::Log);
        },
        [&] { frameAt(t + 0.02); });
    struct Line {
        std::string condition, stackTrace;
        engine::LogType type;
    };
    std::mutex queueMutex;
    std::deque<Line> queue;
    const double peerLog = Best(
        [&] {
            for (int i = 0; i < kLines; ++i) {
                std::lock_guard lock(queueMutex);
                if (queue.size() < 20) queue.push_back({line, stack, engine::LogType::Log});
            }
        },
        [&] { queue.clear(); });

    // Recorders: 10000 values over 50 keys.
    constexpr int kValues = 10000;
    std::vector<std::int32_t> keys;
    for (int i = 0; i < 50; ++i)
        keys.push_back(pa::PerfAnalyzerKey::StringToHash("bench.recorder." + std::to_string(i)));
    const double oursRecorder = Best(
        [&] {
            for (int i = 0; i < kValues; ++i)
                pa::PerfAnalyzerAgent::SetCustomRecorder(keys[static_cast<std::size_t>(i % 50)], static_cast<float>(i));
        },
        [&] { frameAt(t + 0.6); });
    std::unordered_map<std::int32_t, float> maxima;
    const double peerRecorder = Best(
        [&] {
            for (int i = 0; i < kValues; ++i) {
                float& v = maxima[keys[static_cast<std::size_t>(i % 50)]];
                v = std::max(v, static_cast<float>(i));
            }
        },
        [&] { maxima.clear(); });
    pa::PerfAnalyzerAgent::Dispose();

    Report("screenshot", "capture + read-back + JPEG + GZip", oursShot, "tjCompress2 + zlib (peer)", peerShot, 1.1);
    std::printf("%-12s %-34s %10zu B  | %-30s %10zu B\n", "", "packed size", oursBytes, "packed size (peer)",
                peerBytes);
    Report("log line", "threaded log handler (x20)", oursLog, "bounded locked queue (peer)", peerLog, 1.5);
    Report("recorder", "SetCustomRecorder (x10000)", oursRecorder, "hash-map maximum (peer)", peerRecorder, 1.5);
    return 0;
}
