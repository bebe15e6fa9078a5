#pragma once

// The console's pages, in one place for the shell that creates them.
#include "Runtime/UI/Scripts/UI/DebugConsole/features/Fps/FpsConsole.h"
#include "Runtime/UI/Scripts/UI/DebugConsole/features/Log/LogConsole.h"
#include "Runtime/UI/Scripts/UI/DebugConsole/features/Memory/MemoryConsole.h"
#include "Runtime/UI/Scripts/UI/DebugConsole/features/Network/NetworkConsole.h"
#include "Runtime/UI/Scripts/UI/DebugConsole/features/SaveReport/SaveReportConsole.h"
#include "Runtime/UI/Scripts/UI/DebugConsole/features/Self/SelfConsole.h"
