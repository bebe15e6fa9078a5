#!/usr/bin/env python3
"""Writes the analyzer console's UI templates (resources/Perfabs/UI/*.prefab.json).

The templates are JSON object trees; this script keeps their many similar nodes (buttons, texts,
check boxes, charts) in one place. Run it after changing the layout and commit its output.
Units are those of the root canvas: 1280 x 720 scaled to the screen's height, origin at the centre.
"""
import json
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "Perfabs", "UI")


def rect(pos=(0, 0), size=(100, 30), anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor), "anchorMax": list(anchor),
                                                "pivot": list(pivot), "anchoredPosition": list(pos),
                                                "sizeDelta": list(size)}}


def stretch():
    return {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                                "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}}


def node(name, transform, components=None, children=None, active=True):
    n = {"name": name, "transform": transform}
    if not active:
        n["active"] = False
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def ref(path, component=None):
    r = {"$ref": path}
    if component:
        r["component"] = component
    return r


def image(color, raycast=False):
    return {"type": "Image", "fields": {"color": color, "raycastTarget": raycast}}


def text_comp(text="", size=18, align="MiddleCenter", color="#FFFFFF"):
    return {"type": "Text", "fields": {"text": text, "fontSize": size, "alignment": align, "color": color,
                                       "raycastTarget": False, "supportRichText": True,
                                       "horizontalOverflow": "Wrap", "verticalOverflow": "Overflow"}}


def label(name, pos, size, text="", font=18, align="MiddleCenter", color="#FFFFFF", active=True):
    return node(name, rect(pos, size), [text_comp(text, font, align, color)], active=active)


def tool_button(name, path, pos, size, caption, font=18, color="#3A4A5CE6"):
    """A toolkit button (its click is the toolkit's) with a caption."""
    return node(name, rect(pos, size), [image(color, True), {"type": "Button", "fields": {
        "targetGraphic": ref(path, "Image")}}], [node("Text", stretch(), [text_comp(caption, font)])])


def console_button(name, path, pos, size, caption, font=18, color="#3A4A5CE6", extra=None, active=True):
    """A console button (press, release and click through pointer entries) with a caption."""
    children = [node("Text", stretch(), [text_comp(caption, font)])] + (extra or [])
    return node(name, rect(pos, size), [image(color, True), {"type": "Button", "fields": {
        "targetGraphic": ref(path, "Image")}}, {"type": "BtnComponent", "fields": {
            "TxtName": ref(path + "/Text", "Text")}}], children, active=active)


def check_box(name, path, pos, size, caption, font=16, active=True):
    return node(name, rect(pos, size), [image("#2A3440E6", True), {"type": "BtnCheck", "fields": {
        "TxtInfo": ref(path + "/Text", "Text"), "CheckBox": ref(path + "/Mark")}}], [
        node("Mark", rect((-size[0] / 2 + 14, 0), (16, 16)), [image("#00FF11")]),
        node("Text", rect((12, 0), (size[0] - 28, size[1])), [text_comp(caption, font, "MiddleLeft")])],
        active=active)


def chart(name, path, pos, width, height, points, marks=False):
    """A point chart: columns of `points` points, a ruler of labels at the left and a legend above."""
    colour = ["#00FF00", "#00FFFF"]
    column_children = [node("Point%d" % i, rect((0, 0), (8, 8)), [image(colour[i % 2])]) for i in range(points)]
    box_fields = {"points": [ref(path + "/Columns/Column/Point%d" % i, "Image") for i in range(points)]}
    if marks:
        column_children.insert(0, node("Mark", rect((0, 0), (22, height)), [image("#FFFFFF40")]))
        box_fields["checkBox"] = ref(path + "/Columns/Column/Mark", "Image")
    column = node("Column", rect((0, 0), (22, height)), [image("#FFFFFF08", True),
                                                         {"type": "DrawChartBox", "fields": box_fields}],
                  column_children)
    ruler = node("Rule", rect((0, 0), (40, 16)), [{"type": "DrawRulerBox", "fields": {
        "txtRule": ref(path + "/Rulers/Rule/Text", "Text")}}], [label("Text", (0, 0), (40, 16), "0", 12, "MiddleRight")])
    title = node("Title", rect((0, 0), (190, 20)), [{"type": "DrawTitleBox", "fields": {
        "txtTitle": ref(path + "/Titles/Title/Text", "Text"), "titleImg": ref(path + "/Titles/Title/Mark", "Image")}}], [
        node("Mark", rect((-85, 0), (14, 14)), [image("#FFFFFF")]),
        label("Text", (10, 0), (170, 20), "", 14, "MiddleLeft")])
    return node(name, rect(pos, (width, height + 30)), [image("#0000004D"), {"type": "DrawChart", "fields": {
        "drawWidth": width, "drawHeight": height, "rulerBox": ref(path + "/Rulers/Rule", "DrawRulerBox"),
        "chartBox": ref(path + "/Columns/Column", "DrawChartBox"),
        "titleBox": ref(path + "/Titles/Title", "DrawTitleBox"), "rulerMaxLevel": 10}}], [
        node("Columns", rect((0, -15), (width, height)), children=[column]),
        node("Rulers", rect((-width / 2 + 20, -15), (40, height)), children=[ruler]),
        node("Titles", rect((0, height / 2), (width, 20)), children=[title])])


PAGE = "ConsoleBox/Pages/"


def fps_page():
    p = PAGE + "FpsConsole"
    return node("FpsConsole", rect((0, 0), (1180, 420)), [{"type": "FpsConsoleUI", "fields": {
        "TxtInfo": ref(p + "/TxtInfo", "Text"), "DrawChart": ref(p + "/Chart", "DrawChart"),
        "BtnCustom": ref(p + "/CustomButtons/BtnCustom", "BtnComponent")}}], [
        label("TxtInfo", (0, 180), (1160, 50), "", 18, "MiddleLeft"),
        chart("Chart", p + "/Chart", (0, 55), 1000, 150, 1),
        node("CustomButtons", rect((0, -120), (1000, 160)), children=[
            console_button("BtnCustom", p + "/CustomButtons/BtnCustom", (0, 0), (104, 64), "", 16)])])


def memory_page():
    p = PAGE + "MemoryConsole"
    return node("MemoryConsole", rect((0, 0), (1180, 420)), [{"type": "MemoryConsoleUI", "fields": {
        "TxtInfo": ref(p + "/TxtInfo", "Text"),
        "BtnAppMemory": ref(p + "/BtnAppMemory", "BtnCheck"), "BtnEngineMemory": ref(p + "/BtnEngineMemory", "BtnCheck"),
        "BtnManagedMemory": ref(p + "/BtnManagedMemory", "BtnCheck"), "BtnGFXMemory": ref(p + "/BtnGFXMemory", "BtnCheck"),
        "MemoryDrawChart": ref(p + "/MemoryChart", "DrawChart"), "HeapAllocDrawChart": ref(p + "/HeapAllocChart", "DrawChart"),
        "BtnUnload": ref(p + "/BtnUnload", "BtnComponent"), "BtnGC": ref(p + "/BtnGC", "BtnComponent")}}], [
        label("TxtInfo", (0, 180), (1160, 50), "", 18, "MiddleLeft"),
        chart("MemoryChart", p + "/MemoryChart", (-140, 70), 820, 130, 2),
        chart("HeapAllocChart", p + "/HeapAllocChart", (-140, -120), 820, 110, 1),
        check_box("BtnAppMemory", p + "/BtnAppMemory", (440, 120), (200, 30), "App"),
        check_box("BtnEngineMemory", p + "/BtnEngineMemory", (440, 80), (200, 30), "Engine"),
        check_box("BtnManagedMemory", p + "/BtnManagedMemory", (440, 40), (200, 30), "Managed"),
        check_box("BtnGFXMemory", p + "/BtnGFXMemory", (440, 0), (200, 30), "GFX"),
        console_button("BtnUnload", p + "/BtnUnload", (440, -80), (200, 44), "UnloadUnusedAssets", 15),
        console_button("BtnGC", p + "/BtnGC", (440, -140), (200, 44), "GC.Collect", 15)])


def network_page():
    p = PAGE + "NetworkConsole"
    row = node("MessageBox", rect((0, 0), (480, 28)), [image("#FFFFFF0D"), {"type": "NetworkMessageBox", "fields": {
        "TxtName": ref(p + "/Rows/MessageBox/TxtName", "Text"), "TxtCount": ref(p + "/Rows/MessageBox/TxtCount", "Text"),
        "TxtAllByte": ref(p + "/Rows/MessageBox/TxtAllByte", "Text"),
        "TxtByte": ref(p + "/Rows/MessageBox/TxtByte", "Text")}}], [
        label("TxtName", (-130, 0), (220, 28), "", 14, "MiddleLeft"),
        label("TxtCount", (20, 0), (60, 28), "", 14),
        label("TxtAllByte", (100, 0), (90, 28), "", 14),
        label("TxtByte", (190, 0), (90, 28), "", 14)])
    return node("NetworkConsole", rect((0, 0), (1180, 420)), [{"type": "NetworkConsoleUI", "fields": {
        "TxtInfo": ref(p + "/TxtInfo", "Text"), "NetworkDrawChart": ref(p + "/Chart", "DrawChart"),
        "messageBox": ref(p + "/Rows/MessageBox", "NetworkMessageBox"),
        "BtnRecord": ref(p + "/BtnRecord", "BtnComponent")}}], [
        label("TxtInfo", (-60, 180), (1040, 50), "", 16, "MiddleLeft"),
        console_button("BtnRecord", p + "/BtnRecord", (520, 180), (120, 40), "Record", 16),
        chart("Chart", p + "/Chart", (0, 75), 1000, 110, 2, marks=True),
        node("Rows", rect((0, -100), (1000, 230)), children=[row])])


def log_page():
    p = PAGE + "LogConsole"
    row = check_box("ListInfoCheckBox", p + "/Rows/ListInfoCheckBox", (0, 0), (760, 28), "", 14)
    return node("LogConsole", rect((0, 0), (1180, 420)), [{"type": "LogConsoleUI", "fields": {
        "BtnClearLog": ref(p + "/BtnClearLog", "Button"), "BtnPrevPage": ref(p + "/BtnPrevPage", "Button"),
        "BtnNextPage": ref(p + "/BtnNextPage", "Button"), "BtnCopyStackTrace": ref(p + "/BtnCopyStackTrace", "Button"),
        "BtnLogCheck": ref(p + "/BtnLogCheck", "BtnCheck"), "BtnWarningCheck": ref(p + "/BtnWarningCheck", "BtnCheck"),
        "BtnErrorCheck": ref(p + "/BtnErrorCheck", "BtnCheck"), "BtnCustomCheck": ref(p + "/BtnCustomCheck", "BtnCheck"),
        "ListInfoCheckBox": ref(p + "/Rows/ListInfoCheckBox", "BtnCheck"),
        "BtnLockCheck": ref(p + "/BtnLockCheck", "BtnCheck"),
        "TxtStackInfo": ref(p + "/TxtStackInfo", "Text"), "TxtPageInfo": ref(p + "/TxtPageInfo", "Text")}}], [
        check_box("BtnLogCheck", p + "/BtnLogCheck", (-500, 180), (140, 32), "Log [0]"),
        check_box("BtnWarningCheck", p + "/BtnWarningCheck", (-350, 180), (140, 32), "Warning [0]"),
        check_box("BtnErrorCheck", p + "/BtnErrorCheck", (-200, 180), (140, 32), "Error [0]"),
        check_box("BtnCustomCheck", p + "/BtnCustomCheck", (-50, 180), (140, 32), "Custom [0]"),
        check_box("BtnLockCheck", p + "/BtnLockCheck", (100, 180), (120, 32), "Lock"),
        tool_button("BtnClearLog", p + "/BtnClearLog", (260, 180), (120, 36), "Clear", 16),
        tool_button("BtnCopyStackTrace", p + "/BtnCopyStackTrace", (420, 180), (140, 36), "Copy", 16),
        node("Rows", rect((-190, 20), (760, 260)), children=[row]),
        node("StackBox", rect((390, 10), (380, 300)), [image("#00000066")]),
        label("TxtStackInfo", (390, 10), (370, 290), "", 13, "UpperLeft"),
        tool_button("BtnPrevPage", p + "/BtnPrevPage", (-420, -170), (120, 36), "<", 18),
        label("TxtPageInfo", (-280, -170), (120, 36), "1/1", 18),
        tool_button("BtnNextPage", p + "/BtnNextPage", (-140, -170), (120, 36), ">", 18)])


def save_report_page():
    p = PAGE + "SaveReportConsole"
    return node("SaveReportConsole", rect((0, 0), (1180, 420)), [{"type": "SaveReportConsoleUI", "fields": {
        "TxtInfo": ref(p + "/TxtInfo", "Text"), "TxtID": ref(p + "/TxtID", "Text"),
        "TxtStartLiveLink": ref(p + "/TxtStartLiveLink", "Text"), "InputID": ref(p + "/InputID", "InputField"),
        "BtnSendReport": ref(p + "/BtnSendReport", "BtnComponent"), "BtnSetPID": ref(p + "/BtnSetPID", "BtnComponent"),
        "BtnClearReport": ref(p + "/BtnClearReport", "BtnComponent"),
        "BtnStartLiveLink": ref(p + "/BtnStartLiveLink", "BtnComponent")}}], [
        label("TxtInfo", (-250, 0), (660, 400), "", 15, "UpperLeft"),
        label("TxtID", (350, 170), (460, 30), "", 16, "MiddleLeft"),
        node("InputID", rect((300, 125), (360, 36)), [image("#FFFFFF26", True), {"type": "InputField", "fields": {
            "textComponent": ref(p + "/InputID/Text", "Text"), "placeholder": ref(p + "/InputID/Placeholder", "Text"),
            "targetGraphic": ref(p + "/InputID", "Image")}}], [
            label("Placeholder", (0, 0), (340, 36), "输入测试 ID", 16, "MiddleLeft", "#FFFFFF80"),
            label("Text", (0, 0), (340, 36), "", 16, "MiddleLeft")]),
        console_button("BtnSetPID", p + "/BtnSetPID", (530, 125), (90, 36), "设置 ID", 15),
        console_button("BtnSendReport", p + "/BtnSendReport", (250, 60), (190, 44), "保存报告", 16),
        console_button("BtnClearReport", p + "/BtnClearReport", (460, 60), (190, 44), "清除报告", 16),
        console_button("BtnStartLiveLink", p + "/BtnStartLiveLink", (355, -5), (400, 44), "LiveLink", 16),
        label("TxtStartLiveLink", (355, -100), (440, 120), "", 14, "UpperLeft")])


def self_page():
    p = PAGE + "SelfConsole"
    return node("SelfConsole", rect((0, 0), (1180, 420)), [{"type": "SelfConsoleUI", "fields": {
        "BtnProfilerLevel": ref(p + "/BtnProfilerLevel", "BtnComponent"), "TxtInfo": ref(p + "/TxtInfo", "Text"),
        "TxtLevel": ref(p + "/TxtLevel", "Text")}}], [
        label("TxtInfo", (-130, 0), (900, 400), "", 14, "UpperLeft"),
        console_button("BtnProfilerLevel", p + "/BtnProfilerLevel", (470, 150), (200, 44), "ProfilerLevel", 16),
        label("TxtLevel", (470, 100), (200, 30), "", 18)])


def debug_console():
    tabs = [("BtnSelf", "Self"), ("BtnMemory", "Memory"), ("BtnRender", "Render"), ("BtnLog", "Log"),
            ("BtnNetwork", "Network"), ("BtnSaveReport", "Report"), ("BtnClose", "Exit"),
            ("BtnInformation", "Info"), ("BtnHideConsloe", "Hide")]
    tab_nodes = [tool_button(n, "ConsoleBox/Tabs/" + n, (-270 + 102 * i, 0), (96, 50), c, 17)
                 for i, (n, c) in enumerate(tabs)]
    quick = [("BtnRecord", "Record"), ("BtnUpReport", "Upload"), ("BtnShot", "Shot"), ("BtnBoxCloseUI", "CloseUI"),
             ("BtnBoxClose", "Quit")]
    quick_nodes = []
    for i, (n, c) in enumerate(quick):
        extra = [node("ImgRecord", rect((-38, 0), (12, 12)), [image("#808080")])] if n == "BtnRecord" else None
        quick_nodes.append(console_button(n, "TitleBox/BtnBoxObject/" + n, (0, -45 * i), (110, 40), c, 15, extra=extra))
    pages = [fps_page(), memory_page(), network_page(), log_page(), save_report_page(), self_page()]
    fields = {
        "ConsoleUIList": [ref(PAGE + pg["name"], pg["components"][0]["type"]) for pg in pages],
        "ConsoleBox": ref("ConsoleBox"),
        "BtnOpen": ref("TitleBox/BtnOpen", "BtnComponent"),
        "BtnBoxShow": ref("TitleBox/BtnBoxShow", "BtnComponent"),
        "BtnBoxObject": ref("TitleBox/BtnBoxObject"),
        "TxtOpen": ref("TitleBox/BtnOpen/Text", "Text"),
        "TxtInfo": ref("ConsoleBox/TxtInfo", "Text"),
        "CloseBoxGameObj": ref("ConsoleBox/CloseBox"),
        "TitleBoxTran": ref("TitleBox", "RectTransform"),
        "ImgRecord": ref("TitleBox/BtnBoxObject/BtnRecord/ImgRecord", "Image"),
        "BtnQuitConsloe": ref("ConsoleBox/CloseBox/BtnQuitConsloe", "Button"),
        "BtnQuitConsloeUI": ref("ConsoleBox/CloseBox/BtnQuitConsloeUI", "Button"),
    }
    for n, _ in quick:
        fields[n] = ref("TitleBox/BtnBoxObject/" + n, "BtnComponent")
    for n, _ in tabs:
        fields[n] = ref("ConsoleBox/Tabs/" + n, "Button")
    console_box = node("ConsoleBox", rect((0, -20), (1220, 600)), [image("#101820D9", True)], [
        node("Tabs", rect((0, 245), (1220, 60)), children=tab_nodes),
        label("TxtInfo", (0, -40), (1180, 460), "", 16, "UpperLeft"),
        node("Pages", rect((0, -50), (1180, 420)), children=pages),
        node("CloseBox", rect((0, -60), (600, 200)), [image("#00000080")], [
            tool_button("BtnQuitConsloe", "ConsoleBox/CloseBox/BtnQuitConsloe", (-140, -40), (240, 56), "退出分析", 18),
            tool_button("BtnQuitConsloeUI", "ConsoleBox/CloseBox/BtnQuitConsloeUI", (140, -40), (240, 56), "关闭 UI", 18)],
            active=False)])
    title_box = node("TitleBox", rect((-560, 300), (150, 72)), children=[
        node("BtnOpen", rect((0, 0), (150, 72)), [image("#000000B3", True), {"type": "BtnComponent", "fields": {
            "TxtName": ref("TitleBox/BtnOpen/Text", "Text")}}], [
            node("Text", stretch(), [text_comp("FPS 0\nFrame 0\n Error 0", 14)])]),
        console_button("BtnBoxShow", "TitleBox/BtnBoxShow", (100, 0), (44, 72), "+", 22),
        node("BtnBoxObject", rect((0, -70), (110, 40)), children=quick_nodes, active=False)])
    return {"name": "UIDebugConsole", "transform": stretch(),
            "components": [{"type": "UIDebugConsole", "fields": fields}],
            "children": [console_box, title_box]}


def ui_root():
    return {"name": "UIRoot", "transform": rect((0, 0), (1280, 720)),
            "components": [
                {"type": "Canvas", "fields": {"renderMode": "ScreenSpaceOverlay", "sortingOrder": 10000}},
                {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
                                                    "referenceResolution": [1280, 720], "matchWidthOrHeight": 1}},
                {"type": "GraphicRaycaster"},
                {"type": "UIRoot", "fields": {"eventSystemObj": ref("EventSystem"), "baseLayer": ref("BaseLayer"),
                                              "tipLayer": ref("TipLayer")}}],
            "children": [
                node("EventSystem", {"type": "Transform"}, [{"type": "EventSystem"},
                                                            {"type": "StandaloneInputModule"}], active=False),
                node("BaseLayer", stretch()),
                node("TipLayer", stretch())]}


def write(name, tree):
    path = os.path.join(OUT, name + ".prefab.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(tree, f, ensure_ascii=False, indent=1)
        f.write("\n")
    print(path)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write("UIRoot", ui_root())
    write("UIDebugConsole", debug_console())
    sys.exit(0)
