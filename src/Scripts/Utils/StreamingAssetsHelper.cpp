#include "Scripts/Utils/StreamingAssetsHelper.h"

#include "Application.h"
#include "AtomicFile.h"
#include "Debug.h"
#include "Networking/WebRequest.h"

#include <filesystem>

namespace zantrel {
namespace {

namespace fs = std::filesystem;

bool IsHttp(std::string_view path) { return path.starts_with("http://") || path.starts_with("https://"); }

template <class F, class... A>
void Call(const F& callback, A&&... args) {
    if (!callback) return;
    try {
        callback(std::forward<A>(args)...);
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
    }
}

}  // namespace

std::string StreamingAssetsHelper::GetAssetBundlePath(std::string_view relativePath) {
    const std::string root = engine::Application::streamingAssetsPath();
    if (IsHttp(root)) {
        std::string rel(relativePath);
        while (!rel.empty() && rel.front() == '/') rel.erase(0, 1);
        return root.ends_with('/') ? root + rel : root + "/" + rel;
    }
    return (fs::path(root) / fs::path(relativePath).relative_path()).string();
}

engine::Routine StreamingAssetsHelper::Read(std::string fullPath, std::vector<uint8_t>* bytes, std::string* error) {
    if (IsHttp(fullPath)) {
        auto request = engine::WebRequest::Get(fullPath);
        auto sending = request->SendWebRequest();
        co_await sending;
        if (request->result() == engine::WebRequest::Result::Success)
            bytes->assign(request->data().begin(), request->data().end());
        else
            *error = request->error();
        co_return;
    }
    co_await engine::NextFrame();  // as the web request would
    std::error_code ec;
    if (!fs::is_regular_file(fullPath, ec)) {
        *error = "文件不存在";
        co_return;
    }
    if (auto read = runtime::AtomicFile::Read(fullPath))
        *bytes = std::move(*read);
    else
        *error = "无法读取文件";
}

engine::Routine StreamingAssetsHelper::ReadTextFileAsync(std::string relativePath, TextCallback onSuccess,
                                                         ErrorCallback onError) {
    const std::string full = GetAssetBundlePath(relativePath);
    std::vector<uint8_t> bytes;
    std::string error;
    engine::Routine read = Read(full, &bytes, &error);
    co_await std::move(read);
    if (error.empty())
        Call(onSuccess, std::string(bytes.begin(), bytes.end()));
    else
        Call(onError, "读取失败: " + full + ", Error: " + error);
}

engine::Routine StreamingAssetsHelper::ReadBytesAsync(std::string relativePath, BytesCallback onSuccess,
                                                      ErrorCallback onError) {
    const std::string full = GetAssetBundlePath(relativePath);
    std::vector<uint8_t> bytes;
    std::string error;
    engine::Routine read = Read(full, &bytes, &error);
    co_await std::move(read);
    if (error.empty())
        Call(onSuccess, bytes);
    else
        Call(onError, "读取失败: " + full + ", Error: " + error);
}

engine::Routine StreamingAssetsHelper::FileExistsAsync(std::string relativePath, std::function<void(bool)> callback) {
    const std::string full = GetAssetBundlePath(relativePath);
    bool exists = false;
    if (IsHttp(full)) {
        auto request = engine::WebRequest::Head(full);
        auto sending = request->SendWebRequest();
        co_await sending;
        exists = request->result() == engine::WebRequest::Result::Success;
    } else {
        co_await engine::NextFrame();
        std::error_code ec;
        exists = fs::is_regular_file(full, ec);
    }
    Call(callback, exists);
}

bool StreamingAssetsHelper::FileExistsSync(std::string_view) {
    if (engine::Application::platform() != engine::RuntimePlatform::WebGLPlayer)
        engine::Debug::LogError("Android 平台不支持同步检查文件存在性，请使用 FileExistsAsync");
    return false;
}

}  // namespace zantrel
