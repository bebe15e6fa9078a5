#include "Agreement/InnerNetwork.h"

#include "Agreement/EngineNetworkObject.h"
#include "Configuration/ServiceEnvironment.h"
#include "Configuration/ServiceTarget.h"
#include "GameObject.h"
#include "Network/ServiceApiHosts.h"
#include "Object.h"

#include <mutex>

namespace zantrel {

namespace {

std::unique_ptr<InnerNetwork>& Instance() {
    static std::unique_ptr<InnerNetwork> service;
    return service;
}

struct Gateway {
    std::mutex mutex;
    std::string baseURL;
};

Gateway& TheGateway() {
    static Gateway gateway;
    return gateway;
}

}  // namespace

void InnerNetwork::Initialize() {
    auto& service = Instance();
    if (service && engine::IsAlive(service->NetworkObject) && engine::IsAlive(service->NetworkObject->gameObject()))
        return;
    if (!service) service = std::make_unique<InnerNetwork>();
    auto object = engine::GameObject::Create(ObjectName);
    engine::Object::DontDestroyOnLoad(object);
    service->NetworkObject = object->AddComponent<EngineNetworkObject>();
}

InnerNetwork& InnerNetwork::Service() {
    auto& service = Instance();
    if (!service) service = std::make_unique<InnerNetwork>();
    return *service;
}

void InnerNetwork::ResetService() {
    auto& service = Instance();
    if (service && engine::IsAlive(service->NetworkObject)) {
        if (auto go = service->NetworkObject->gameObject(); engine::IsAlive(go)) engine::Object::Destroy(go);
    }
    service.reset();
}

std::string InnerNetwork::GatewayBaseURL() {
    std::string base;
    {
        auto& gateway = TheGateway();
        std::lock_guard lock(gateway.mutex);
        base = gateway.baseURL;
    }
    if (base.empty()) base = ServiceApiHosts::Get(ServiceTarget::Mainland, ServiceEnvironment::Release);
    if (base.empty() || base.back() != '/') base += '/';
    return base;
}

void InnerNetwork::SetGatewayBaseURL(std::string baseURL) {
    auto& gateway = TheGateway();
    std::lock_guard lock(gateway.mutex);
    gateway.baseURL = std::move(baseURL);
}

void InnerNetwork::FetchUpdateAggreement(SuccessAction onSuccess, FailureAction onFailure) {
    if (!engine::IsAlive(NetworkObject)) Initialize();
    NetworkObject->FetchAgreementInfo(
        [onSuccess, onFailure](const std::string& body) {
            runtime::Json json;
            try {
                json = runtime::Json::parse(body);
                if (!json.is_object())
                    throw std::runtime_error("the agreement version answer is no JSON object: " + body.substr(0, 64));
            } catch (const std::exception& e) {
                if (onFailure) onFailure(-1, -1, e.what());
                return;
            }
            if (onSuccess) onSuccess(json);
        },
        onFailure);
}

}  // namespace zantrel
