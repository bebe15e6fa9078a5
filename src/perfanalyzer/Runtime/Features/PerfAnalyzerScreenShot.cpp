/*
 * Takes a screenshot through a host component, packs and uploads it, and records it for the
 * report. ScreenShot starts the host's capture; the success callback encodes, compresses and posts
 * the image, then hands the picture to registered receivers. isSceneShotIng_ stays set from the
 * request until the upload ends or a stage fails, so requests in between do nothing. The static
 * calls and the log's error hook reach the instance through two file-level variables set by
 * OnInit. Late callbacks hold a weak reference to life_ and do nothing once OnClear has replaced
 * it.
 */
#include "Runtime/Features/PerfAnalyzerScreenShot.h"

#include <exception>
#include <random>
#include <stdexcept>
#include <utility>

#include "Debug.h"
#include "Format.h"
#include "GameObject.h"
#include "Guid.h"
#include "HttpTransport.h"
#include "MainThread.h"
#include "Render/ImageConversion.h"
#include "Render/RenderTexture.h"
#include "Runtime/Config/PerfAnalyzerTimeData.h"
#include "Runtime/Config/PerfAnalyzerURI.h"
#include "Runtime/Core/PerfAnalyzerAgent.h"
#include "Runtime/Core/PerfAnalyzerGZIP.h"
#include "Runtime/Core/PerfAnalyzerToken.h"
#include "Runtime/Features/PerfAnalyzerLog.h"
#include "Runtime/Features/PerfAnalyzerScreenShotHost.h"
#include "Runtime/Message/MessageManager.h"
#include "Runtime/Message/Message_DebugConsole.h"
#include "UI/Texture2D.h"

namespace zantrel::perfanalyzer {
namespace {

PerfAnalyzerScreenShot* g_screenShot = nullptr;
bool g_isInit = false;

// Allocated once and never freed, so it stays usable while static objects are torn down at exit.
PerfAnalyzerScreenShot::Transport& TransportOverride() {
    static PerfAnalyzerScreenShot::Transport& transport = *new PerfAnalyzerScreenShot::Transport;
    return transport;
}

int RandomSuffix() {
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, 99999)(generator);
}

// Works on bytes, so each byte of a multi-byte UTF-8 character fails and becomes its own
// underscore in MakeScreenShotName.
bool NameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

}  // namespace

PerfAnalyzerScreenShot::PerfAnalyzerScreenShot() = default;
PerfAnalyzerScreenShot::~PerfAnalyzerScreenShot() {
    // A newer instance may have taken the pointer; only the current one may clear it.
    if (g_screenShot == this) {
        g_screenShot = nullptr;
        g_isInit = false;
    }
}

bool PerfAnalyzerScreenShot::IsInit() { return g_isInit; }

void PerfAnalyzerScreenShot::OnScreenShot() {
    if (g_isInit && g_screenShot) g_screenShot->ScreenShot();
}

void PerfAnalyzerScreenShot::OnSetScreenShotCallBack(ImageCallBack callBack) {
    if (g_isInit && g_screenShot) g_screenShot->SetScreenShotCallBack(std::move(callBack));
}

std::vector<PerfAnalyzerScreenShot::ScreenShotData> PerfAnalyzerScreenShot::OnGetScreenShoList() {
    return g_isInit && g_screenShot ? g_screenShot->screenShotDatas_ : std::vector<ScreenShotData>{};
}

void PerfAnalyzerScreenShot::SetTransportOverride(Transport transport) { TransportOverride() = std::move(transport); }

// Time 1700, player "a b#1", shot 3 and random 42 give "1700_a_b_1_3_42".
std::string PerfAnalyzerScreenShot::MakeScreenShotName(std::int64_t serverTime, const std::string& playerId,
                                                       int shotIndex, int random) {
    std::string id = playerId;
    for (char& c : id) {
        if (!NameChar(c)) c = '_';
    }
    return runtime::Format("{0}_{1}_{2}_{3}", serverTime, id, shotIndex, random);
}

std::string PerfAnalyzerScreenShot::MultipartBody(const std::string& boundary, const std::string& field,
                                                  const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
    std::string body;
    body.reserve(bytes.size() + 256);
    // The delimiter is the boundary with two hyphens in front, and two more behind it close the
    // body: boundary X opens with --X and finishes with --X--. The blank line after the headers
    // starts the data; without it image bytes would be read as headers.
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + field + "\"; filename=\"" + fileName + "\"\r\n";
    body += "Content-Type: application/octet-stream\r\n\r\n";
    // The explicit length matters, as compressed data can hold zero bytes.
    body.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    body += "\r\n--" + boundary + "--\r\n";
    return body;
}

void PerfAnalyzerScreenShot::OnInit() {
    g_screenShot = this;
    g_isInit = true;
    MessageManager::AddListener(Message_DebugConsole::ShotScene::kId,
                                MessageManager::Listener(this, &PerfAnalyzerScreenShot::OnShotScene));
    // The hook captures no instance; the static call checks for a running one each time.
    PerfAnalyzerLog::SetErrorScreenShot([] { OnScreenShot(); });
}

// A new report gets its full allowance of shots. A capture under way isn't stopped, so the
// in-progress flag is left for it to clear.
void PerfAnalyzerScreenShot::OnReStart() {
    screenShotDatas_.clear();
    shotIndex_ = 0;
}

void PerfAnalyzerScreenShot::OnClear() {
    // Cleared first, so a static screenshot request raised during the teardown does nothing.
    g_isInit = false;
    PerfAnalyzerLog::SetErrorScreenShot({});
    MessageManager::RemoveListener(Message_DebugConsole::ShotScene::kId,
                                   MessageManager::Listener(this, &PerfAnalyzerScreenShot::OnShotScene));
    if (hostObject_) engine::Object::DestroyImmediate(hostObject_);
    hostObject_.reset();
    shotHost_.reset();
    screenShotDatas_.clear();
    screenShotCallBack_.Clear();
    life_ = std::make_shared<char>();  // uploads still out end unseen
    isSceneShotIng_ = false;
    shotIndex_ = 0;
    if (g_screenShot == this) g_screenShot = nullptr;
}

void PerfAnalyzerScreenShot::OnShotScene(const IAbsMessageDoc&) {
    if (!engine::IsAlive(shotHost_)) CreateHost();
    ScreenShot();
}

void PerfAnalyzerScreenShot::CreateHost() {
    hostObject_ = engine::GameObject::Create(PerfAnalyzerScreenShotHost::kObjectName);
    shotHost_ = hostObject_->AddComponent<PerfAnalyzerScreenShotHost>();
}

runtime::Event<const std::shared_ptr<engine::Texture2D>&>::Token PerfAnalyzerScreenShot::SetScreenShotCallBack(
    ImageCallBack callBack) {
    return screenShotCallBack_.Add(std::move(callBack));
}

void PerfAnalyzerScreenShot::RemoveScreenShotCallBack(
    runtime::Event<const std::shared_ptr<engine::Texture2D>&>::Token token) {
    screenShotCallBack_.Remove(token);
}

// shotIndex_ counts captures started, so values 0 to 9 pass and an eleventh is refused. It is
// raised before the capture, so a failed shot uses up one of the ten too.
void PerfAnalyzerScreenShot::ScreenShot() {
    if (shotIndex_ > kMaxShots - 1) return;
    if (!engine::IsAlive(shotHost_)) CreateHost();
    if (isSceneShotIng_) return;
    shotData_ = ScreenShotData{PerfAnalyzer::FrameIndex(), {}};
    isSceneShotIng_ = true;
    shotIndex_ += 1;
    shotHost_->StartCapture(
        [this, life = std::weak_ptr<char>(life_)](std::span<const std::uint8_t> pixels,
                                                  const std::shared_ptr<engine::RenderTexture>& rt) {
            if (!life.expired()) GetScreenShotByte(pixels, rt);
        },
        [this, life = std::weak_ptr<char>(life_)] {
            if (!life.expired()) GetScreenShotDataError();
        });
}

void PerfAnalyzerScreenShot::GetScreenShotDataError() {
    PerfAnalyzerAgent::SetLog("拍照失败");
    isSceneShotIng_ = false;
}

// Starts the upload first and ignores its result, so receivers get the picture even when encoding
// failed. An exception from a receiver is logged here and doesn't undo the upload.
void PerfAnalyzerScreenShot::GetScreenShotByte(std::span<const std::uint8_t> pixels,
                                               const std::shared_ptr<engine::RenderTexture>& rt) {
    GetScreenShotTexture(pixels, rt);
    if (screenShotCallBack_.Empty()) return;
    try {
        // The read-back's bytes are normally the render texture's own pixels (themselves the
        // screen's): the texture then shares them instead of holding a second screenful.
        auto shared = rt->SharePixels();
        std::shared_ptr<engine::Texture2D> image;
        // Sharing needs the same address and the same length: 1920 by 1080 pixels of four bytes
        // make 8294400 bytes. If either differs, the pixels are copied into a new texture.
        if (shared && pixels.data() == reinterpret_cast<const std::uint8_t*>(shared->data()) &&
            pixels.size() == shared->size() * sizeof(engine::Color32)) {
            image = std::make_shared<engine::Texture2D>(rt->width(), rt->height(), std::move(shared));
        } else {
            shared.reset();
            image =
                std::make_shared<engine::Texture2D>(rt->width(), rt->height(), engine::TextureFormat::RGBA32, false);
            image->LoadRawTextureData(pixels);
        }
        image->Apply();
        screenShotCallBack_.Invoke(image);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[PerfAnalyzer] ScreenShot callback: ") + e.what());
    }
}

// On success the in-progress flag stays set for OnUploadEnd to clear. On an exception it is
// cleared here, since otherwise every later shot would be refused; a shot that fails to encode
// leaves no record.
bool PerfAnalyzerScreenShot::GetScreenShotTexture(std::span<const std::uint8_t> pixels,
                                                  const std::shared_ptr<engine::RenderTexture>& rt) {
    try {
        PerfAnalyzerAgent::SetTag("拍照");
        PerfAnalyzerAgent::BeginSample("[Perfanalyzer]ScreenShot.EncodeNativeArrayToJPG");
        std::vector<std::uint8_t> jpg = engine::ImageConversion::EncodeArrayToJPG(
            pixels, engine::TextureFormat::RGBA32, rt->width(), rt->height(), 0, kJpegQuality);
        PerfAnalyzerAgent::EndSample("[Perfanalyzer]ScreenShot.EncodeNativeArrayToJPG");
        if (jpg.empty()) throw std::runtime_error("JPEG encoding failed");
        PerfAnalyzerAgent::BeginSample("[Perfanalyzer]ScreenShot.GZipBytes");
        std::vector<std::uint8_t> compressed = PerfAnalyzerGZIP::GZipBytes(jpg, static_cast<int>(jpg.size()));
        PerfAnalyzerAgent::EndSample("[Perfanalyzer]ScreenShot.GZipBytes");
        const std::string name = GetScreenShotSign();
        // Must be filled in before PostAPI, which copies shotData_ into the completion; the record
        // and the uploaded file then carry the same name.
        shotData_.shotPhotoName = name;
        PostAPI(std::move(compressed), name);
        return true;
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[PerfAnalyzer] ScreenShot: ") + e.what());
        isSceneShotIng_ = false;
        return false;
    }
}

// ScreenShot has already raised shotIndex_, so a report's first shot carries 1.
std::string PerfAnalyzerScreenShot::GetScreenShotSign() const {
    return MakeScreenShotName(PerfAnalyzerTimeData::GetServerTime(), PerfAnalyzer::PlayerId(), shotIndex_,
                              RandomSuffix());
}

void PerfAnalyzerScreenShot::PostAPI(std::vector<std::uint8_t> sendData, const std::string& sign) {
    // A fresh GUID makes it very unlikely that the boundary occurs inside the compressed image,
    // which would end the part early.
    const std::string boundary = "----grintax" + runtime::Guid::NewGuid().ToString('N');
    net::HttpRequest request;
    request.method = "POST";
    request.url = PerfAnalyzerURI::GeUploadImageUrl();
    request.headers.emplace_back("Authorization", PerfAnalyzerToken::GetToken());
    request.headers.emplace_back("Content-Type", "multipart/form-data; boundary=" + boundary);
    request.body = MultipartBody(boundary, "image", sign, sendData);
    request.timeout = kUploadTimeout;
    request.maxResponseBytes = 64 * 1024;

    // Keeps its own copy of the record, so it doesn't depend on shotData_ when the reply arrives.
    Completion completion = [this, life = std::weak_ptr<char>(life_), record = shotData_](net::HttpResponse response) {
        if (life.expired()) return;
        OnUploadEnd(record, response);
    };
    if (TransportOverride()) {
        TransportOverride()(std::move(request), std::move(completion));
        return;
    }
    // Made at the first upload and kept for later ones. Its tasks are posted to the main thread,
    // because OnUploadEnd changes members without a lock.
    if (!http_) {
        http_ = std::make_unique<net::HttpTransport>(
            [](net::HttpTransport::Task task) { engine::MainThread::Post(std::move(task)); },
            [](std::string_view fault) { engine::Debug::LogError(fault); });
    }
    http_->Send(std::move(request), std::move(completion));
}

// Every outcome clears the flag and adds the record, transport errors included, so a record shows
// that an upload ended, not that it was accepted. The expected reply is a quoted JSON string of
// four characters; ok without the quotes is logged as a failure.
void PerfAnalyzerScreenShot::OnUploadEnd(const ScreenShotData& record, const net::HttpResponse& response) {
    if (response.error != net::HttpError::None) {
        engine::Debug::LogError("[PerfAnalyzer] PostJsonAPI Error -- " + response.errorText);
    } else if (response.body == "\"ok\"") {
        PerfAnalyzerAgent::SetLog(
            runtime::Format("[PerfAnalyzer]拍照上传成功:{0}  Result:{1}", record.shotPhotoName, response.body));
    } else {
        PerfAnalyzerAgent::SetLog(
            runtime::Format("[PerfAnalyzer]拍照上传失败:{0}  Result:{1}", record.shotPhotoName, response.body));
    }
    isSceneShotIng_ = false;
    PerfAnalyzerAgent::SetLog("[PerfAnalyzer]拍照上传结束");
    screenShotDatas_.push_back(record);
}

}  // namespace zantrel::perfanalyzer
