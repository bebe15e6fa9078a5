/*
 * Takes the place of the native pay library in tests. Calls are recorded under one mutex, while
 * callbacks are posted to a looper instead of being invoked in place, so the caller has to wait
 * for its answer as with a real store. Tests fill the public members before a call and read the
 * recorded ones afterwards.
 */
#pragma once

#include "NativeBroadcaster.h"
#include "NativeCallback.h"
#include "NativeLooper.h"
#include "NativePayWrapper.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zantrel::test {

// A pay library that records every call and answers from its own thread as scripted: a
// payment succeeds with a fresh receipt unless an outcome was queued (a failure code, or
// silence: the callback is kept for a late answer). Products answer from `catalogue`.
class RecordingPayLibrary final : public android::NativePayWrapper {
public:
    struct Payment {
        std::int32_t type = 0;
        nlohmann::json text;
        std::shared_ptr<android::NativeCallback> callback;
    };
    // `silent` wins over `failure`, because ExecutePayment checks it first.
    struct Outcome {
        std::optional<std::int32_t> failure;  // none: success
        bool silent = false;
    };

    void InitSdk() override {
        std::lock_guard lock(mutex_);
        ++inits;
    }
    void FetchProductList(const std::string& idsJson, std::shared_ptr<android::NativeCallback> callback) override {
        std::string answer;
        {
            std::lock_guard lock(mutex_);
            const nlohmann::json ids = nlohmann::json::parse(idsJson);
            fetches.push_back(ids);
            // Matches come in catalogue order, not in the order asked. With products a and b, the
            // ids [b, a, x] give [a, b]: an unknown id is left out without an error, and an id
            // asked twice lists its product twice.
            nlohmann::json found = nlohmann::json::array();
            for (const auto& product : catalogue)
                for (const auto& id : ids)
                    if (product["id"] == id) found.push_back(product);
            answer = found.dump();
            // Stays set after use, so later fetches fail too until it is cleared; payment
            // outcomes, by contrast, are used up one by one.
            if (fetchFailure) {
                const std::int32_t code = *fetchFailure;
                looper_.Post([callback, code] { callback->InvokeFailureHandler(code, "store down"); });
                return;
            }
        }
        // Captured by value, since the locals are gone by the time the looper runs this.
        looper_.Post([callback, answer] { callback->InvokeSuccessHandler(answer); });
    }
    void ExecutePayment(std::int32_t type, const std::string& text,
                        std::shared_ptr<android::NativeCallback> callback) override {
        Outcome outcome;
        std::string receipt;
        {
            std::lock_guard lock(mutex_);
            payments.push_back({type, nlohmann::json::parse(text), callback});
            if (!outcomes.empty()) {
                outcome = outcomes.front();
                outcomes.pop_front();
            }
            // Numbered by recorded payments, failed and silent ones included: after one failure
            // the next success gets "rcpt_2" and the tx_id "tx_rcpt_2".
            receipt = "rcpt_" + std::to_string(payments.size());
        }
        if (outcome.silent) return;
        if (outcome.failure) {
            const std::int32_t code = *outcome.failure;
            looper_.Post([callback, code] { callback->InvokeFailureHandler(code, "library says no"); });
            return;
        }
        const std::string details =
            nlohmann::json{{"receipt", receipt}, {"tx_id", "tx_" + receipt}, {"product_id", "p"}}.dump();
        looper_.Post([callback, details] { callback->InvokeSuccessHandler(details); });
    }
    void FinishOrderStatus(const std::string& receipt) override {
        std::lock_guard lock(mutex_);
        finished.push_back(receipt);
    }
    // Types 2, 3 and 4 are available; 1 and 5 are not.
    bool HasPayment(std::int32_t type) override { return type >= 2 && type <= 4; }

    // Posts missed receipts as the library does at init.
    void PostMissed(const nlohmann::json& receipts) {
        android::NativeBroadcaster::Instance().Broadcast(kMissReceiptNotification, receipts.dump());
    }

    std::mutex mutex_;
    int inits = 0;
    std::vector<nlohmann::json> fetches;
    std::vector<Payment> payments;
    std::vector<std::string> finished;
    std::deque<Outcome> outcomes;
    std::optional<std::int32_t> fetchFailure;
    // Left empty, a fetch still succeeds, with "[]".
    nlohmann::json catalogue = nlohmann::json::array();

private:
    android::NativeLooper looper_{"RecordingPayLibrary"};
};

}  // namespace zantrel::test
