#pragma once

#include <memory>
#include <utility>

#include "MainThread.h"
#include "Runtime/Message/IAbsMessageDoc.h"
#include "Runtime/Message/MessageManager.h"

namespace zantrel::perfanalyzer {

// Base of the bus records: T has `static constexpr const char* kId` and `static T DocData`.
// Publish stores the values in DocData and posts one copy under the id; raised off the main
// thread, the whole step is moved to the main thread, so DocData is only touched there.
template <class T>
class MessageRecord : public IAbsMessageDoc {
public:
    std::unique_ptr<IAbsMessageDoc> Clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }

protected:
    static void Publish(T value) {
        if (!engine::MainThread::IsMainThread()) {
            engine::MainThread::Post([value = std::move(value)]() mutable { Publish(std::move(value)); });
            return;
        }
        T::DocData = std::move(value);
        const T copy = T::DocData;
        MessageManager::Send(T::kId, copy);
    }
};

}  // namespace zantrel::perfanalyzer
