/*
 * Links the names used in the console's templates to the C++ behaviour classes, through the
 * engine's type registry. ViewManager::BeforeSceneLoad runs it before installing the start hook,
 * so the names are known by the time the root template is instantiated.
 */
#include "Runtime/UI/Scripts/UI/DebugConsole/ConsolePages.h"
#include "Runtime/UI/Scripts/UI/DebugConsole/features/Network/NetworkMessageBox.h"
#include "Runtime/UI/Scripts/UI/UIComponent/BtnCheck.h"
#include "Runtime/UI/Scripts/UI/UIComponent/BtnComponent.h"
#include "Runtime/UI/Scripts/UI/UIComponent/DrawChart/DrawChart.h"
#include "Runtime/UI/Scripts/UI/UIComponent/DrawChart/DrawChartBox.h"
#include "Runtime/UI/Scripts/UI/UIComponent/DrawChart/DrawRulerBox.h"
#include "Runtime/UI/Scripts/UI/UIComponent/DrawChart/DrawTitleBox.h"
#include "Runtime/UI/Scripts/View/UIRoot.h"
#include "Runtime/UI/Scripts/View/ViewManager.h"
#include "TypeRegistry.h"

namespace zantrel::perfanalyzer {

// The behaviours the console's templates name.
void ViewManager::RegisterComponentTypes() {
    using engine::TypeRegistry;
    // Registering again (a second start in one process) keeps the first registration.
    const auto reg = []<class T>(const char* name, T*) {
        // The check is by name alone: a name already taken is left as it is, whichever type holds
        // it.
        if (!TypeRegistry::Contains(name)) TypeRegistry::Register<T>(name);
    };
    // The typed null pointer only lets the lambda deduce T and is never dereferenced. Here T
    // becomes UIRoot, so the call made is Register<UIRoot>("UIRoot"). The string is the lookup
    // key, so it must stay equal to the name in the templates even if the class is renamed.
    reg("UIRoot", static_cast<UIRoot*>(nullptr));
    reg("UIDebugConsole", static_cast<UIDebugConsole*>(nullptr));
    reg("ConsoleUI", static_cast<ConsoleUI*>(nullptr));
    reg("FpsConsoleUI", static_cast<FpsConsoleUI*>(nullptr));
    reg("MemoryConsoleUI", static_cast<MemoryConsoleUI*>(nullptr));
    reg("NetworkConsoleUI", static_cast<NetworkConsoleUI*>(nullptr));
    reg("LogConsoleUI", static_cast<LogConsoleUI*>(nullptr));
    reg("SaveReportConsoleUI", static_cast<SaveReportConsoleUI*>(nullptr));
    reg("SelfConsoleUI", static_cast<SelfConsoleUI*>(nullptr));
    reg("NetworkMessageBox", static_cast<NetworkMessageBox*>(nullptr));
    reg("BtnComponent", static_cast<BtnComponent*>(nullptr));
    reg("BtnCheck", static_cast<BtnCheck*>(nullptr));
    reg("DrawChart", static_cast<DrawChart*>(nullptr));
    reg("DrawChartBox", static_cast<DrawChartBox*>(nullptr));
    reg("DrawRulerBox", static_cast<DrawRulerBox*>(nullptr));
    reg("DrawTitleBox", static_cast<DrawTitleBox*>(nullptr));
}

}  // namespace zantrel::perfanalyzer
