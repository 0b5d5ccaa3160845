// SPDX-License-Identifier: GPL-3.0-or-later
// The web page's calculator as the page reads it: every answer is well-formed JSON (and the
// drawing well-formed SVG) for designs with zeros, saturated values and refused entries, and
// the address carries the design both ways.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <string>

#include "web/WebDesign.h"

namespace {

using vx::web::WebDesign;

QJsonObject parsed(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << " in " << text;
    EXPECT_TRUE(document.isObject()) << text;
    return document.object();
}

struct Design {
    const char* name;
    const char* address;
};

class WebDesignTest : public ::testing::TestWithParam<Design> {};

TEST_P(WebDesignTest, EveryAnswerIsWellFormed) {
    const Design& d = GetParam();
    WebDesign design(vx::web::addressIsMetric(d.address));
    parsed(design.fromAddress(d.address));
    const QJsonObject fields = parsed(design.fieldsJson());
    EXPECT_TRUE(fields.value("fields").toObject().contains("F"));
    EXPECT_TRUE(fields.value("values").toObject().contains("WR"));
    parsed(design.coilCheckJson());
    parsed(design.calibrateJson("30"));
    parsed(design.calibrateJson("3x"));
    for (int region = 0; region <= 4; ++region) parsed(design.sweepJson(region));
    const QJsonObject drawing = parsed(design.drawingJson(300, 500));
    QXmlStreamReader svg(drawing.value("svg").toString());
    while (!svg.atEnd()) svg.readNext();
    EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    parsed(design.accept("FAC", "0.5", true));
    parsed(design.accept("NOPE", "1", true));
}

TEST_P(WebDesignTest, TheAddressOpensTheDesignItWritesBack) {
    const Design& d = GetParam();
    const bool metric = vx::web::addressIsMetric(d.address);
    WebDesign design(metric);
    design.fromAddress(d.address);
    WebDesign again(metric);
    again.fromAddress(design.address());
    EXPECT_EQ(again.address(), design.address());
    EXPECT_EQ(again.calcLines(), design.calcLines());
}

INSTANTIATE_TEST_SUITE_P(
    Designs, WebDesignTest,
    ::testing::Values(Design{"Empty", ""}, Design{"WorkedExample", "F=7.1&CD=2&LD=6&WD=0.04&SP=0.04&CCD=1.5"},
                      Design{"Metric", "F=7.1&CD=50.8&LD=6&WD=1.016&SP=1.016&CCD=38.1&metric=1"},
                      Design{"Saturated", "F=0.0001&CD=99999.99&LD=99999.9&WD=0.0001&SP=0.0001&CCD=99999"},
                      Design{"Refused", "F=abc&CD=-2&LD=6.25&FAC=150&XC=3&&=&metric=2"}),
    [](const ::testing::TestParamInfo<Design>& param) { return std::string(param.param.name); });

TEST(WebReadEntryTest, EveryReadingIsWellFormed) {
    for (const char* key : {"F", "MBW", "FAC", "NOPE", ""}) {
        for (const char* text : {"", "-", "7,15", "1,234.5", "12.5", "\"\\\n", "7 1"}) {
            const QJsonObject reading = parsed(vx::web::readEntryJson(key, text, true));
            EXPECT_TRUE(reading.contains("value")) << key << " " << text;
        }
    }
}

TEST(WebFormTest, TheFormHasEveryFieldOfTheWindow) {
    const QJsonObject form = parsed(vx::web::formJson());
    int fields = 0;
    for (const auto& section : form.value("sections").toArray())
        fields += static_cast<int>(section.toObject().value("fields").toArray().size());
    EXPECT_EQ(fields, 37);
    EXPECT_EQ(form.value("regions").toArray().size(), 3);
}

}  // namespace
