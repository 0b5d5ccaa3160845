// SPDX-License-Identifier: GPL-3.0-or-later
// The WebAssembly module's bindings: what the page calls. Built only by the web build.

#include <emscripten/bind.h>

#include <string>

#include "web/WebDesign.h"

namespace {

using vx::web::WebDesign;

// Strings cross as std::string; the page's texts are UTF-8 both ways.
std::string readEntry(const std::string& key, const std::string& text, bool following) {
    return vx::web::readEntryJson(key, text, following);
}

bool addressIsMetric(const std::string& address) {
    return vx::web::addressIsMetric(address);
}

std::string accept(WebDesign& design, const std::string& key, const std::string& text, bool changed) {
    return design.accept(key, text, changed);
}
void store(WebDesign& design, const std::string& key, const std::string& text) {
    design.store(key, text);
}
void select(WebDesign& design, const std::string& key) {
    design.select(key);
}
int openFile(WebDesign& design, const std::string& bytes) {
    return design.openFile(bytes);
}
std::string resultsText(const WebDesign& design, const std::string& designer) {
    return design.resultsText(designer);
}
std::string calibrate(const WebDesign& design, const std::string& turns) {
    return design.calibrateJson(turns);
}
std::string sweepCsv(const WebDesign& design, int region, const std::string& keys) {
    return design.sweepCsv(region, keys);
}
std::string fromAddress(WebDesign& design, const std::string& address) {
    return design.fromAddress(address);
}

}  // namespace

EMSCRIPTEN_BINDINGS(vx) {
    using namespace emscripten;
    function("formJson", &vx::web::formJson);
    function("readEntry", &readEntry);
    function("addressIsMetric", &addressIsMetric);
    class_<WebDesign>("Design")
        .constructor<bool>()
        .function("metric", &WebDesign::metric)
        .function("clear", &WebDesign::clear)
        .function("accept", &accept)
        .function("store", &store)
        .function("select", &select)
        .function("recalculate", &WebDesign::recalculate)
        .function("recalculateRuns", &WebDesign::recalculateRuns)
        .function("factorRefused", &WebDesign::factorRefused)
        .function("fieldsJson", &WebDesign::fieldsJson)
        .function("calcLines", &WebDesign::calcLines)
        .function("openFile", &openFile)
        .function("designFileText", &WebDesign::designFileText)
        .function("fileName", &WebDesign::fileName)
        .function("resultsText", &resultsText)
        .function("coilCheckJson", &WebDesign::coilCheckJson)
        .function("calibrateJson", &calibrate)
        .function("drawingJson", &WebDesign::drawingJson)
        .function("sweepJson", &WebDesign::sweepJson)
        .function("sweepCsv", &sweepCsv)
        .function("address", &WebDesign::address)
        .function("fromAddress", &fromAddress);
}
