#pragma once

#include "Models/ComplianceModels.h"
#include "Network/TolvaRequestAbstract.h"

namespace zantrel {

// The status query. App id and the logged-in account's bearer token are added by the pipeline.
class PostAntiHeartbeatRequest final : public TolvaRequestAbstract<RealnameCerResult> {
public:
    std::string Method() const override { return "POST"; }
    std::string Path() const override { return "/native/query_identity_auth"; }
    bool AppID() const override { return true; }
    bool HasToken() const override { return true; }
};

// The certification. The parameters are personal data: they go in the body only.
class PostRealnameCerRequest final : public TolvaRequestAbstract<RealnameCerResult> {
public:
    PostRealnameCerRequest(std::string name, std::string idNumber)
        : name_(std::move(name)), idNumber_(std::move(idNumber)) {}
    std::string Method() const override { return "POST"; }
    std::string Path() const override { return "/native/fill_identity_auth"; }
    runtime::Json Parameters() const override {
        runtime::Json json = runtime::Json::object();
        json["id_number"] = idNumber_;
        json["name"] = name_;
        return json;
    }
    bool AppID() const override { return true; }
    bool HasToken() const override { return true; }

private:
    std::string name_, idNumber_;
};

}  // namespace zantrel
