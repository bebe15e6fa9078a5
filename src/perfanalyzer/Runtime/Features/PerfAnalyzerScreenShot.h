#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Event.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "Runtime/Core/AbsPerfAnalyzerFeature.h"
#include "Runtime/Frame/PerfAnalyzerProtoData.h"

namespace engine {
class GameObject;
class RenderTexture;
class Texture2D;
}  // namespace engine

namespace net {
class HttpTransport;
}

namespace zantrel::perfanalyzer {

class IAbsMessageDoc;
class PerfAnalyzerScreenShotHost;

// Up to 10 screenshots a report, one at a time, when the game, the console ("1_34") or an
// engine error asks: the screen at the end of the frame, read back asynchronously, JPEG at
// quality 50 (top row first), GZip, and a multipart upload ("image") to the analysis server.
// The report lists every screenshot whose upload ended. The game's receivers get each
// capture as an RGBA image of the screen's size.
//
// Main thread only. The upload goes out on the transport's worker; its end (in-progress flag,
// record, key events) runs from the main-thread queue.
class PerfAnalyzerScreenShot final : public AbsPerfAnalyzerFeature {
public:
    using ScreenShotData = PerfAnalyzerProtoData::ScreenShotData;
    using ImageCallBack = std::function<void(const std::shared_ptr<engine::Texture2D>&)>;
    using Completion = std::function<void(net::HttpResponse)>;
    // Sends a request; the completion must run later on the main thread.
    using Transport = std::function<void(net::HttpRequest, Completion)>;

    static constexpr int kMaxShots = 10;
    static constexpr int kJpegQuality = 50;
    static constexpr std::chrono::milliseconds kUploadTimeout{30000};

    static bool IsInit();
    static void OnScreenShot();
    static void OnSetScreenShotCallBack(ImageCallBack callBack);
    // The running feature's list; empty while none runs.
    static std::vector<ScreenShotData> OnGetScreenShoList();
    // Tests: where uploads go instead of the HTTP transport (empty: the transport).
    static void SetTransportOverride(Transport transport);

    // "{server seconds}_{player id}_{shot index}_{random 0..99999}"; the player id is kept to
    // [A-Za-z0-9._-] (anything else becomes "_"), as the name becomes a file name.
    static std::string MakeScreenShotName(std::int64_t serverTime, const std::string& playerId, int shotIndex,
                                          int random);
    // A multipart/form-data body with one file part; boundary chosen by the caller.
    static std::string MultipartBody(const std::string& boundary, const std::string& field, const std::string& fileName,
                                     const std::vector<std::uint8_t>& bytes);

    void ScreenShot();
    runtime::Event<const std::shared_ptr<engine::Texture2D>&>::Token SetScreenShotCallBack(ImageCallBack callBack);
    void RemoveScreenShotCallBack(runtime::Event<const std::shared_ptr<engine::Texture2D>&>::Token token);
    const std::vector<ScreenShotData>& GetScreenShoList() const { return screenShotDatas_; }
    bool isSceneShotIng() const { return isSceneShotIng_; }
    int shotIndex() const { return shotIndex_; }
    std::shared_ptr<PerfAnalyzerScreenShotHost> shotHost() const { return shotHost_; }

    PerfAnalyzerScreenShot();
    ~PerfAnalyzerScreenShot() override;

protected:
    void OnInit() override;
    void OnReStart() override;
    void OnClear() override;

private:
    void OnShotScene(const IAbsMessageDoc& message);
    void CreateHost();
    void GetScreenShotByte(std::span<const std::uint8_t> pixels, const std::shared_ptr<engine::RenderTexture>& rt);
    void GetScreenShotDataError();
    bool GetScreenShotTexture(std::span<const std::uint8_t> pixels, const std::shared_ptr<engine::RenderTexture>& rt);
    std::string GetScreenShotSign() const;
    void PostAPI(std::vector<std::uint8_t> sendData, const std::string& sign);
    void OnUploadEnd(const ScreenShotData& record, const net::HttpResponse& response);

    std::vector<ScreenShotData> screenShotDatas_;
    std::shared_ptr<engine::GameObject> hostObject_;
    std::shared_ptr<PerfAnalyzerScreenShotHost> shotHost_;
    runtime::Event<const std::shared_ptr<engine::Texture2D>&> screenShotCallBack_;
    bool isSceneShotIng_ = false;
    int shotIndex_ = 0;
    ScreenShotData shotData_;
    std::unique_ptr<net::HttpTransport> http_;
    // Completions of uploads still out check it: the feature may be cleared before they come.
    std::shared_ptr<char> life_ = std::make_shared<char>();
};

}  // namespace zantrel::perfanalyzer
