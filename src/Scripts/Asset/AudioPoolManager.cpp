/*
 * Plays sounds from pooled instances of audio templates, grouped by asset url. A play passes a
 * per-url rate limit, then takes over the oldest running instance when the url is at its limit, or
 * else reuses an idle one or loads and instantiates a new one. Update periodically moves finished
 * plays from the active groups to the idle lists and drops entries idle for too long. Loads finish
 * later, so they hold the pool weakly and carry the generation number they started in; Dispose
 * raises that number, which makes late results drop out. CreateInstance must run before a play has
 * any effect.
 */
#include "Scripts/Asset/AudioPoolManager.h"
#include "Format.h"

#include "Scripts/Asset/AssetManager.h"

#include "Audio/AudioClip.h"
#include "Audio/AudioSource.h"
#include "Audio/AudioTypes.h"
#include "Content/InstantiateOperation.h"
#include "Content/Template.h"
#include "Debug.h"
#include "GameObject.h"
#include "Time.h"
#include "Transform.h"

#include <algorithm>

namespace zantrel {
namespace {

struct Statics {
    // Weak, so this static never keeps the component alive after its object is destroyed.
    std::weak_ptr<AudioPoolManager> instance;
    int maxAudioPerAsset = 5;
    bool useInstantiateAsync = true;
};

Statics& St() {
    static Statics statics;
    return statics;
}

double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }

// True for an entry that can no longer play: null, cleared, or with its engine objects destroyed
// while the shared pointers still exist.
bool IsGone(const std::shared_ptr<PlayAudioData>& data) {
    return !data || data->IsClear() || !engine::IsAlive(data->audioSource) || !engine::IsAlive(data->audioObj);
}

std::string Describe(const std::exception_ptr& error) { return engine::Debug::Describe(error); }

void LogPlayError(std::string_view url, const std::exception_ptr& error) {
    engine::Debug::LogError(
        runtime::Format("[AudioPoolManager] Error play audio: {0}, Exception: {1}", url, Describe(error)));
}

// The game's callbacks never throw into the pool.
void Answer(const AudioPoolManager::PlayCallback& callBack, const std::shared_ptr<PlayAudioData>& data,
            std::string_view url) {
    if (!callBack) return;
    try {
        callBack(data);
    } catch (...) {
        LogPlayError(url, std::current_exception());
    }
}

}  // namespace

// Counts one load in flight for a url for as long as the object lives. Because the destructor
// takes the count back, a failed load, a dropped callback and a destroyed routine all free the
// place without code of their own.
class AudioPoolManager::PendingLoad {
public:
    PendingLoad(std::weak_ptr<AudioPoolManager> pool, std::string url, int generation)
        : pool_(std::move(pool)), url_(std::move(url)), generation_(generation) {
        // Locks the member, because the parameter of the same name has already been moved from.
        if (auto pool = pool_.lock()) ++pool->pendingLoads_[url_];
    }
    ~PendingLoad() {
        auto pool = pool_.lock();
        if (!pool || pool->initIndex_ != generation_) return;  // Dispose forgot the count already
        auto it = pool->pendingLoads_.find(url_);
        // The entry goes when its count reaches zero, so the map lists only urls with loads in
        // flight.
        if (it != pool->pendingLoads_.end() && --it->second <= 0) pool->pendingLoads_.erase(it);
    }
    PendingLoad(const PendingLoad&) = delete;
    PendingLoad& operator=(const PendingLoad&) = delete;

private:
    std::weak_ptr<AudioPoolManager> pool_;
    std::string url_;
    int generation_;
};

// --- static entries --------------------------------------------------------------------------

std::shared_ptr<AudioPoolManager> AudioPoolManager::Instance() {
    auto pool = St().instance.lock();
    // A successful lock is not enough: the engine may have destroyed the component while someone
    // still holds a pointer to it.
    return engine::IsAlive(pool) ? pool : nullptr;
}

void AudioPoolManager::CreateInstance() {
    if (Instance()) return;
    engine::AudioTypes::RegisterAll();
    auto go = engine::GameObject::Create(ObjectName);
    engine::Object::DontDestroyOnLoad(go);
    auto pool = go->AddComponent<AudioPoolManager>();
    St().instance = pool;
    pool->Init();
}

void AudioPoolManager::Dispose() {
    if (auto pool = Instance()) pool->DisposeInternal();
}

void AudioPoolManager::SetUseInstantiateAsync(bool use) { St().useInstantiateAsync = use; }
bool AudioPoolManager::useInstantiateAsync() { return St().useInstantiateAsync; }
// At least 1, so a group that has reached the limit has a front entry for PlayAudio to take over.
void AudioPoolManager::SetMaxAudioPerAsset(int value) { St().maxAudioPerAsset = std::max(1, value); }
int AudioPoolManager::MaxAudioPerAsset() { return St().maxAudioPerAsset; }

void AudioPoolManager::OnPlayAudio(std::string_view assetUrl, const engine::Vector3& position, PlayCallback callBack) {
    auto pool = Instance();
    if (!pool) return;
    try {
        pool->PlayAudio(assetUrl, position, AudioTypeEnum::Audio, std::move(callBack));
    } catch (...) {
        LogPlayError(assetUrl, std::current_exception());
    }
}

void AudioPoolManager::OnPlayAudio2D(std::string_view assetUrl, PlayCallback callBack) {
    if (auto pool = Instance())
        pool->PlayAudio(assetUrl, engine::Vector3::zero(), AudioTypeEnum::Audio, std::move(callBack));
}

void AudioPoolManager::OnPlayBGM(std::string_view assetUrl, PlayCallback callBack) {
    if (auto pool = Instance())
        pool->PlayAudio(assetUrl, engine::Vector3::zero(), AudioTypeEnum::BGM, std::move(callBack));
}

void AudioPoolManager::ResetForTests() { St() = Statics{}; }

// --- the pool --------------------------------------------------------------------------------

void AudioPoolManager::Init() {
    // The generation number. Loads remember its value and are ignored once it has changed.
    ++initIndex_;
    poolRootTransform_ = transform();
}

size_t AudioPoolManager::ActiveCount(std::string_view assetUrl) const {
    auto it = activeAudioGroups_.find(assetUrl);
    return it == activeAudioGroups_.end() ? 0 : it->second.size();
}

size_t AudioPoolManager::IdleCount(std::string_view assetUrl) const {
    auto it = audioPool_.find(assetUrl);
    return it == audioPool_.end() ? 0 : it->second.size();
}

int AudioPoolManager::PendingCount(const std::string& url) const {
    auto it = pendingLoads_.find(url);
    return it == pendingLoads_.end() ? 0 : it->second;
}

void AudioPoolManager::PlayAudio(std::string_view assetUrl, const engine::Vector3& position, AudioTypeEnum audioType,
                                 PlayCallback callBack) {
    if (assetUrl.empty()) return;
    const std::string url(assetUrl);
    const double now = Now();
    // A play that comes too soon is dropped without calling callBack. It also leaves the stored
    // time alone, so a steady stream of requests still gets through once per interval.
    if (auto it = nextPlayTimeDict_.find(url); it != nextPlayTimeDict_.end() && now < it->second) return;
    nextPlayTimeDict_[url] = now + NEXT_PLAY_INTERVAL;

    const int volume = audioType == AudioTypeEnum::BGM ? bgmVolume_ : audioVolume_;
    const size_t limit = static_cast<size_t>(MaxAudioPerAsset());
    Group& group = activeAudioGroups_[url];
    // Cleared or destroyed entries play nothing: they neither count nor get reused.
    std::erase_if(group, IsGone);

    // At the limit the oldest play gives up its instance. New plays are appended at the back, so
    // the front entry is the one started first.
    if (group.size() >= limit) {
        auto oldest = group.front();
        group.erase(group.begin());
        oldest->audioSource->Stop();
        // The old play did end; its callback must not fire for the new one.
        if (auto ended = std::exchange(oldest->OnPlayEnd, nullptr)) {
            try {
                ended();
            } catch (...) {
                LogPlayError(url, std::current_exception());
            }
        }
        // The callback may have disposed the pool or cleared this entry, so it is tested again; if
        // it is gone, the play continues below like a new one.
        if (!IsGone(oldest)) {
            // Looked up again rather than through group, since a Dispose in the callback would
            // have left that reference dangling.
            SetPlayAudioData(activeAudioGroups_[url], oldest, position, audioType, volume);
            Answer(callBack, oldest, url);
            return;
        }
    }
    // Loads in flight take their places too, so a burst of plays never makes more copies.
    if (activeAudioGroups_[url].size() + static_cast<size_t>(PendingCount(url)) >= limit) return;

    std::weak_ptr<AudioPoolManager> weak = std::static_pointer_cast<AudioPoolManager>(shared_from_this());
    GetAudioSource(url, [weak, url, position, audioType, volume,
                         callBack = std::move(callBack)](std::shared_ptr<PlayAudioData> data) {
        auto pool = weak.lock();
        if (!engine::IsAlive(pool)) return;
        pool->SetPlayAudioData(pool->activeAudioGroups_[url], data, position, audioType, volume);
        Answer(callBack, data, url);
    });
}

void AudioPoolManager::GetAudioSource(const std::string& url, SourceCallback then) {
    // Also creates the idle list for the url. ReturnToPool depends on that entry to know that the
    // instance may be kept.
    Group& idle = audioPool_[url];
    while (!idle.empty()) {
        auto data = idle.front();
        idle.erase(idle.begin());
        if (!IsGone(data)) {
            then(std::move(data));
            return;
        }
        data->Clear();
    }
    const int generation = initIndex_;
    std::weak_ptr<AudioPoolManager> weak = std::static_pointer_cast<AudioPoolManager>(shared_from_this());
    // Shared because std::function needs a copyable capture and PendingLoad forbids copying. The
    // place is freed when the last holder lets go.
    auto pending = std::make_shared<PendingLoad>(weak, url, generation);
    AssetManager::LoadAudioForFullUrl(
        url, [weak, url, generation, pending, then = std::move(then)](std::shared_ptr<engine::Template> tpl) mutable {
            auto pool = weak.lock();
            // Covers both a destroyed pool and one disposed since the request; in either case the
            // result is dropped and callBack stays silent.
            if (!engine::IsAlive(pool) || pool->initIndex_ != generation) return;
            if (!tpl) {
                engine::Debug::LogError("Failed to load audio: " + url);
                return;
            }
            pool->StartRoutine(
                pool->InstantiateSource(url, std::move(tpl), generation, std::move(pending), std::move(then)));
        });
}

engine::Routine AudioPoolManager::InstantiateSource(std::string url, std::shared_ptr<engine::Template> tpl,
                                                    int generation, std::shared_ptr<PendingLoad> pending,
                                                    SourceCallback then) {
    std::shared_ptr<engine::GameObject> instance;
    // The result is written through a pointer to this local, which stays valid during the wait
    // because it lives in the coroutine frame.
    co_await InstantiateAsyncWithTask(tpl, poolRootTransform_, &instance);
    // From here to then() nothing is awaited, so the place passes from the pending count to the
    // active group without another play running in between.
    pending.reset();
    // Disposed while instantiating: the instance belongs to no group and would never be swept.
    if (initIndex_ != generation || !engine::IsAlive(instance) || !engine::IsAlive(tpl)) {
        if (engine::IsAlive(instance)) engine::Object::Destroy(instance);
        co_return;
    }
    auto source = instance->GetComponent<engine::AudioSource>();
    if (!source) {
        engine::Debug::LogError("[AudioPoolManager] Audio template has no AudioSource: " + url);
        engine::Object::Destroy(instance);
        co_return;
    }
    auto data = std::make_shared<PlayAudioData>();
    data->audioSource = std::move(source);
    data->audioObj = instance;
    then(std::move(data));
}

engine::Routine AudioPoolManager::InstantiateAsyncWithTask(std::shared_ptr<engine::Template> tpl,
                                                           std::shared_ptr<engine::Transform> parent,
                                                           std::shared_ptr<engine::GameObject>* result) {
    std::shared_ptr<engine::GameObject> instance;
    // This branch never waits, so the instance is ready without an extra frame, at the price of
    // doing all the work at once.
    if (!useInstantiateAsync()) {
        instance = engine::Template::Instantiate(tpl);
    } else {
        auto op = engine::Template::InstantiateAsync(tpl);
        co_await op;
        if (!op->result().empty()) instance = op->result().front();
    }
    if (engine::IsAlive(instance) && engine::IsAlive(parent)) instance->transform()->SetParent(parent, false);
    if (result) *result = std::move(instance);
}

void AudioPoolManager::SetPlayAudioData(Group& group, const std::shared_ptr<PlayAudioData>& data,
                                        const engine::Vector3& position, AudioTypeEnum audioType, int volume) {
    const auto& source = data->audioSource;
    // Position, enabled state and volume are set before Play, so the sound starts in the right
    // place and at the right level. Enabling matters for reused sources, which ReturnToPool
    // switched off.
    source->transform()->setPosition(position);
    source->setEnabled(true);
    data->SetVolume(volume);
    source->Play();
    data->audioType = audioType;
    data->audioObj = source->gameObject();
    data->loop = source->loop();
    const double now = Now();
    if (!data->IsClear()) {
        // Computes when SweepFinished may take the play: a 2.5 s clip started at 10.0 ends at
        // 12.5. Without a usable length the end is put 9999 s away, so in practice the sweep goes
        // by IsPlay.
        const float length = engine::IsAlive(source->clip()) ? source->clip()->length() : 0.0f;
        data->playTime = now + (length > 0.0f ? length : 9999.0);
    }
    data->lifeTime = now;
    data->Init();
    // Appending keeps the group in start order, including for an entry just taken over from the
    // front.
    group.push_back(data);
}

void AudioPoolManager::ReturnToPool(const std::string& url, const std::shared_ptr<PlayAudioData>& data) {
    if (IsGone(data)) return;
    auto it = audioPool_.find(url);
    // No idle list means the pool was emptied in the meantime, for example by a Dispose from an
    // OnPlayEnd callback, so the instance is destroyed instead of kept.
    if (it == audioPool_.end()) {
        engine::Object::Destroy(data->audioObj);
        return;
    }
    // Restarts the idle clock that SweepIdle compares with maxInactiveTime.
    data->lifeTime = Now();
    data->OnPlayEnd = nullptr;
    data->audioSource->Stop();
    data->audioSource->setEnabled(false);
    it->second.push_back(data);
}

void AudioPoolManager::Update() {
    const float dt = engine::Time::deltaTime();
    // The timer counts down by frame time and the sweep runs in the first frame that finds it used
    // up, so the real gap is slightly over 0.5 s.
    if (cleanupInterval_ > 0.0f) {
        cleanupInterval_ -= dt;
    } else {
        cleanupInterval_ = 0.5f;
        SweepFinished();
    }
    if (checkLifeTimeInterval_ > 0.0f) {
        checkLifeTimeInterval_ -= dt;
    } else {
        checkLifeTimeInterval_ = 2.0f;
        SweepIdle();
    }
}

void AudioPoolManager::SweepFinished() {
    const double now = Now();
    // Taken out of their groups first: stopping runs OnPlayEnd, which may play again.
    std::vector<std::pair<std::string, std::shared_ptr<PlayAudioData>>> finished;
    for (auto& [url, group] : activeAudioGroups_) {
        // Runs backwards, so erasing an entry shifts only those already visited.
        for (size_t i = group.size(); i-- > 0;) {
            const auto& data = group[i];
            // A play stays only while it is intact, still playing, and either looping or within
            // its computed time. A loop that was stopped is therefore collected too.
            if (!IsGone(data) && (data->loop || now <= data->playTime) && data->IsPlay()) continue;
            finished.emplace_back(url, data);
            group.erase(group.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (auto& [url, data] : finished) {
        data->Stop();
        ReturnToPool(url, data);
    }
}

void AudioPoolManager::SweepIdle() {
    const double now = Now();
    for (auto& [url, idle] : audioPool_) {
        for (size_t i = idle.size(); i-- > 0;) {
            auto data = idle[i];
            // Gone entries leave at once; the others leave when they have been idle for longer
            // than maxInactiveTime.
            const bool expired = IsGone(data) || (data->lifeTime > 0.0 && now - data->lifeTime > maxInactiveTime);
            if (!expired) continue;
            data->Clear();
            idle.erase(idle.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void AudioPoolManager::SetAudioVolume(int volume) {
    // Stored for later plays, while ApplyVolume changes those already running. Idle entries need
    // no update, as SetPlayAudioData sets the volume on reuse.
    audioVolume_ = volume;
    ApplyVolume(AudioTypeEnum::Audio, volume);
}

void AudioPoolManager::SetBGMVolume(int volume) {
    bgmVolume_ = volume;
    ApplyVolume(AudioTypeEnum::BGM, volume);
}

void AudioPoolManager::ApplyVolume(AudioTypeEnum audioType, int volume) {
    for (auto& [url, group] : activeAudioGroups_)
        for (const auto& data : group)
            if (!IsGone(data) && data->audioType == audioType) data->SetVolume(volume);
}

void AudioPoolManager::DisposeInternal() {
    // A new generation, so loads of every earlier one are dropped, not only those of the first.
    ++initIndex_;
    // Forgetting the rate limits lets a url play again immediately after Dispose.
    nextPlayTimeDict_.clear();
    // Loads still in flight skip their decrement because their generation no longer matches, so
    // they cannot lower counts started after this point.
    pendingLoads_.clear();
    // Moved out first: OnPlayEnd callbacks run while clearing and may play again.
    auto active = std::move(activeAudioGroups_);
    auto idle = std::move(audioPool_);
    // A moved-from map is valid but its content is unspecified, so both are cleared explicitly
    // before callbacks can add to them.
    activeAudioGroups_.clear();
    audioPool_.clear();
    for (auto& [url, group] : active)
        for (auto& data : group) data->Clear();
    for (auto& [url, group] : idle)
        for (auto& data : group) data->Clear();
}

}  // namespace zantrel
