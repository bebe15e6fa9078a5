#include "Scripts/Utils/DirHashTable.h"
#include "Format.h"

#include "UrlText.h"

#include "Scripts/Asset/ContentVerifier.h"

#include "Debug.h"
#include "Networking/WebRequest.h"
#include "Hash.h"

namespace zantrel {
namespace {

void Finish(const std::function<void(bool)>& onComplete, bool ok) {
    if (!onComplete) return;
    try {
        onComplete(ok);
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
    }
}

}  // namespace

bool DirHashTable::Merge(std::span<const uint8_t> body, DirHashMap& map) {
    const std::string hex = runtime::ToHex(body);
    constexpr size_t kStep = kRecordBytes * 2;
    if (hex.size() % kStep != 0) return false;
    for (size_t i = 0; i < hex.size(); i += kStep) map[hex.substr(i, 10)] = hex.substr(i + 10, 20);
    return true;
}

engine::Routine DirHashTable::GetServerAB(std::string url, Kind kind, std::shared_ptr<DirHashMap> map,
                                          std::function<void(bool)> onComplete) {
    auto request = engine::WebRequest::Get(url);
    request->SetStallTimeout(kRequestTimeout);
    auto sending = request->SendWebRequest();
    co_await sending;
    if (request->result() != engine::WebRequest::Result::Success) {
        engine::Debug::LogError("ServerAB 获取失败 " + runtime::UrlForLog(url) + " 错误：" + request->error());
        Finish(onComplete, false);
        co_return;
    }
    const std::vector<uint8_t> body(request->data().begin(), request->data().end());
    request.reset();

    // The table decides which bytes the client trusts, so it must come from the content's signer.
    auto signature = engine::WebRequest::Get(url + ".sig");
    signature->SetStallTimeout(kRequestTimeout);
    auto signing = signature->SendWebRequest();
    co_await signing;
    const bool fetched = signature->result() == engine::WebRequest::Result::Success;
    if (!fetched || !ContentVerifier::VerifyTableSignature(body, signature->data())) {
        engine::Debug::LogError("ServerAB 签名校验失败 " + runtime::UrlForLog(url) + " 错误：" +
                                (fetched ? std::string("签名不符") : signature->error()));
        Finish(onComplete, false);
        co_return;
    }

    bool ok = false;
    try {
        if (body.empty()) {
            ok = kind == Kind::Diff;  // a base table lists the whole content; empty means broken
            if (!ok) engine::Debug::LogError("ServerAB 获取失败 " + runtime::UrlForLog(url) + " 错误：基础资源表为空");
        } else if (map && Merge(body, *map)) {
            ok = true;
        } else {
            engine::Debug::LogError(runtime::Format("ServerAB 获取失败 {0}  长度 {1} byteLen; {2} 信息：{3}",
                                                    runtime::UrlForLog(url), body.size() * 2, body.size(),
                                                    runtime::UrlForLog(url)));
        }
    } catch (const std::exception& e) {
        engine::Debug::LogError(runtime::Format("[Launch] Parse AB fail: {0}", e.what()));
        ok = false;
    }
    Finish(onComplete, ok);
}

}  // namespace zantrel
