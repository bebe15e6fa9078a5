#include "Runtime/Frame/PerfAnalyzerProtoData.h"

namespace zantrel::perfanalyzer {

const std::array<const char*, PerfAnalyzerProtoData::ModelData::kCount>&
PerfAnalyzerProtoData::ModelData::FieldNames() {
    static const std::array<const char*, kCount> names = {
        "routinesDelayedCalls",
        "behaviourUpdate",
        "lateBehaviourUpdate",
        "fixedBehaviourUpdate",
        "renderLoop",
        "cameraRender",
        "cullScriptable",
        "gfxWaitForPressen",
        "guiRepaint",
        "particleSystemDraw",
        "physicsProcessing",
        "physicsFetchResults",
        "physicsSimulate",
        "physics2DSimulate",
        "physics2DInterpolatePoses",
        "animatorsUpdate",
        "playablePrepareFrame",
        "meshSkinningUpdate",
        "particleSystem",
        "particleSystemEndUpdateAll",
        "uiRenderingUpdateBatches",
        "canvasRenderSubBatch",
        "uiRenderingRenderOverlays",
        "canvasBuildBatch",
        "gcAlloc",
        "gcCollect",
        "gcMarkDependecies",
        "loadingReadObjectThreaded",
        "loadingUpdatePreloading",
        "logStringToConsole",
        "waitForTargetFps",
        "shaderCreateGpuProgram",
    };
    return names;
}

int PerfAnalyzerProtoData::ModelData::IndexOf(const std::string& fieldName) {
    const auto& names = FieldNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (fieldName == names[i]) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace zantrel::perfanalyzer
