// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/page/WmfWriter.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/page/ArialMetrics.h"
#include "platform/page/PageLayout.h"
#include "platform/page/Windows1252.h"

namespace vx::platform {

namespace {

// Record functions.
constexpr std::uint16_t kSetBkMode = 0x0102;
constexpr std::uint16_t kSetMapMode = 0x0103;
constexpr std::uint16_t kSetTextAlign = 0x012E;
constexpr std::uint16_t kSelectObject = 0x012D;
constexpr std::uint16_t kDeleteObject = 0x01F0;
constexpr std::uint16_t kSetTextColor = 0x0209;
constexpr std::uint16_t kSetWindowOrg = 0x020B;
constexpr std::uint16_t kSetWindowExt = 0x020C;
constexpr std::uint16_t kLineTo = 0x0213;
constexpr std::uint16_t kMoveTo = 0x0214;
constexpr std::uint16_t kCreatePen = 0x02FA;
constexpr std::uint16_t kCreateFont = 0x02FB;
constexpr std::uint16_t kCreateBrush = 0x02FC;
constexpr std::uint16_t kPolygon = 0x0324;
constexpr std::uint16_t kPolyline = 0x0325;
constexpr std::uint16_t kRectangle = 0x041B;
constexpr std::uint16_t kExtTextOut = 0x0A32;
constexpr std::uint16_t kStretchDib = 0x0F43;

constexpr std::uint16_t kAnisotropic = 8;
constexpr std::uint16_t kTransparent = 1;
constexpr std::uint16_t kPenSolid = 0, kPenNull = 5;
constexpr std::uint16_t kBrushSolid = 0, kBrushNull = 1;
constexpr std::uint32_t kSrcCopy = 0x00CC0020;
constexpr std::uint8_t kSwissVariablePitch = 0x22;  // FF_SWISS | VARIABLE_PITCH: a sans face

// Longest run of characters or points in one record; their counts are 16-bit.
constexpr std::size_t kMaxRun = 8000;
// Pictures larger than this many pixels are scaled down to keep the record's size sane.
constexpr double kMaxPicturePixels = 4'000'000;

std::int16_t clamp16(long long v) {
    return static_cast<std::int16_t>(std::clamp<long long>(v, INT16_MIN, INT16_MAX));
}

std::uint32_t colorRef(Rgb rgb) {
    return ((rgb >> 16) & 0xFF) | (rgb & 0x00FF00) | ((rgb & 0xFF) << 16);
}

class Record {
public:
    explicit Record(std::uint16_t function) : function_(function) {}
    Record& i16(long long v) { return u16(static_cast<std::uint16_t>(clamp16(v))); }
    Record& u16(std::uint16_t v) {
        bytes_.push_back(static_cast<char>(v & 0xFF));
        bytes_.push_back(static_cast<char>(v >> 8));
        return *this;
    }
    Record& u32(std::uint32_t v) {
        return u16(static_cast<std::uint16_t>(v & 0xFFFF)).u16(static_cast<std::uint16_t>(v >> 16));
    }
    Record& u8(std::uint8_t v) {
        bytes_.push_back(static_cast<char>(v));
        return *this;
    }
    Record& raw(std::string_view bytes) {
        bytes_.append(bytes);
        return *this;
    }
    Record& pad() {
        if (bytes_.size() % 2 != 0) bytes_.push_back('\0');
        return *this;
    }
    std::uint16_t function() const { return function_; }
    const std::string& bytes() const { return bytes_; }

private:
    std::uint16_t function_;
    std::string bytes_;
};

void putU16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void putU32(std::string& out, std::uint32_t v) {
    putU16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    putU16(out, static_cast<std::uint16_t>(v >> 16));
}

struct PenKey {
    std::uint16_t style;
    int width;
    std::uint32_t color;
    bool operator==(const PenKey&) const = default;
};
struct BrushKey {
    std::uint16_t style;
    std::uint32_t color;
    bool operator==(const BrushKey&) const = default;
};
struct FontKey {
    std::string face;
    int em;
    bool bold;
    bool italic;
    bool operator==(const FontKey&) const = default;
};

// Writes the records and keeps the object table as readers do: a created object takes the
// lowest free index. Each kind has one selected object; a new one is created and selected
// before the old one is deleted, so nothing selected is ever deleted mid-picture.
class MetafileBuilder {
public:
    void add(const Record& r) {
        const std::uint32_t words = static_cast<std::uint32_t>(3 + r.bytes().size() / 2);
        putU32(body_, words);
        putU16(body_, r.function());
        body_ += r.bytes();
        maxRecord_ = std::max(maxRecord_, words);
    }

    void usePen(const PenKey& key) {
        if (pen_ && pen_->first == key) return;
        Record r(kCreatePen);
        r.u16(key.style).i16(key.width).i16(0).u32(key.color);
        pen_ = std::pair{key, replace(r, pen_ ? std::optional(pen_->second) : std::nullopt)};
    }
    void useBrush(const BrushKey& key) {
        if (brush_ && brush_->first == key) return;
        Record r(kCreateBrush);
        r.u16(key.style).u32(key.color).u16(0);
        brush_ = std::pair{key, replace(r, brush_ ? std::optional(brush_->second) : std::nullopt)};
    }
    void useFont(const FontKey& key) {
        if (font_ && font_->first == key) return;
        Record r(kCreateFont);
        r.i16(-key.em).i16(0).i16(0).i16(0).i16(key.bold ? 700 : 400);
        r.u8(key.italic ? 1 : 0)
            .u8(0)
            .u8(0)
            .u8(0 /* ANSI_CHARSET */)
            .u8(0)
            .u8(0)
            .u8(0)
            .u8(kSwissVariablePitch);
        // A LOGFONT face holds 31 characters and the terminating NUL.
        std::string face = toWindows1252(key.face).substr(0, 31);
        r.raw(face).u8(0).pad();
        font_ = std::pair{key, replace(r, font_ ? std::optional(font_->second) : std::nullopt)};
    }
    void useTextColor(std::uint32_t color) {
        if (textColor_ == color) return;
        add(Record(kSetTextColor).u32(color));
        textColor_ = color;
    }

    // Deletes what is left, ends with EOF and puts both headers in front.
    // Objects made for a drawing are its own: at its end the pen and brush selected before it are
    // selected again and its own deleted, so the object table is as it was before it.
    void beginDrawing() {
        outer_ = Selection{pen_, brush_};
        drawingObjects_.clear();
    }
    void endDrawing() {
        if (!outer_) return;
        const Selection outer = *outer_;
        outer_.reset();
        restore(pen_, outer.pen);
        restore(brush_, outer.brush);
        for (const int index : drawingObjects_) release(index);
        drawingObjects_.clear();
    }

    std::string finish(int width, int height) {
        if (pen_) release(pen_->second);
        if (brush_) release(brush_->second);
        if (font_) release(font_->second);
        add(Record(0x0000));

        std::string out;
        const std::int16_t right = clamp16(width), bottom = clamp16(height);
        const std::uint16_t words[10] = {
            0xCDD7, 0x9AC6, 0, 0, 0, static_cast<std::uint16_t>(right), static_cast<std::uint16_t>(bottom),
            1000,   0,      0};
        std::uint16_t checksum = 0;
        for (const std::uint16_t w : words) {
            putU16(out, w);
            checksum ^= w;
        }
        putU16(out, checksum);

        constexpr std::uint32_t kHeaderWords = 9;
        putU16(out, 1);  // a memory metafile: what a file holds
        putU16(out, kHeaderWords);
        putU16(out, 0x0300);
        putU32(out, static_cast<std::uint32_t>(kHeaderWords + body_.size() / 2));
        putU16(out, static_cast<std::uint16_t>(objectsUsed_));
        putU32(out, maxRecord_);
        putU16(out, 0);
        out += body_;
        return out;
    }

private:
    template <typename Key>
    using Selected = std::optional<std::pair<Key, int>>;
    struct Selection {
        Selected<PenKey> pen;
        Selected<BrushKey> brush;
    };

    int replace(const Record& create, std::optional<int> old) {
        const int index = allocate();
        add(create);
        add(Record(kSelectObject).u16(static_cast<std::uint16_t>(index)));
        // Inside a drawing the objects selected before it stay for its end.
        const auto own = std::find(drawingObjects_.begin(), drawingObjects_.end(), old.value_or(-1));
        if (old && (!outer_ || own != drawingObjects_.end())) {
            if (own != drawingObjects_.end()) drawingObjects_.erase(own);
            release(*old);
        }
        if (outer_) drawingObjects_.push_back(index);
        return index;
    }
    // Selects the object that was selected before a drawing, if the drawing changed it.
    template <typename Key>
    void restore(Selected<Key>& current, const Selected<Key>& outer) {
        if (!outer) {
            // Nothing to go back to: the drawing's object stays selected, as any other would.
            if (current) std::erase(drawingObjects_, current->second);
            return;
        }
        if (current && current->second != outer->second)
            add(Record(kSelectObject).u16(static_cast<std::uint16_t>(outer->second)));
        current = outer;
    }
    int allocate() {
        const auto free = std::find(used_.begin(), used_.end(), false);
        const int index = static_cast<int>(free - used_.begin());
        if (free == used_.end()) {
            used_.push_back(true);
        } else {
            *free = true;
        }
        objectsUsed_ = std::max(objectsUsed_, used_.size());
        return index;
    }
    void release(int index) {
        add(Record(kDeleteObject).u16(static_cast<std::uint16_t>(index)));
        used_[static_cast<std::size_t>(index)] = false;
    }

    std::string body_;
    std::uint32_t maxRecord_ = 0;
    std::vector<bool> used_;
    std::size_t objectsUsed_ = 0;
    Selected<PenKey> pen_;
    Selected<BrushKey> brush_;
    Selected<FontKey> font_;
    std::optional<Selection> outer_;  // while a drawing is written
    std::vector<int> drawingObjects_;
    std::optional<std::uint32_t> textColor_;
};

class PageWriter {
public:
    void writePage(const Page& page) {
        m_.add(Record(kSetMapMode).u16(kAnisotropic));
        m_.add(Record(kSetWindowOrg).i16(0).i16(0));
        m_.add(Record(kSetWindowExt).i16(pageExtent(page.height)).i16(pageExtent(page.width)));
        m_.add(Record(kSetBkMode).u16(kTransparent));
        // Top-left alignment always: right and centred text are placed here, since some
        // readers misplace text aligned by the reader.
        m_.add(Record(kSetTextAlign).u16(0));
        // The white sheet first: readers that size the picture by what is drawn see the page.
        outline(0, kBlack);
        m_.useBrush(BrushKey{kBrushSolid, colorRef(kWhite)});
        rectangle(0, 0, pageExtent(page.width), pageExtent(page.height));
        for (const PageItem& item : page.items) {
            std::visit([this](const auto& i) { draw(i); }, item);
        }
    }
    std::string finish(const Page& page) {
        return m_.finish(pageExtent(page.width), pageExtent(page.height));
    }

private:
    void outline(int penWidth, Rgb color) {
        m_.usePen(penWidth > 0 ? PenKey{kPenSolid, penWidth, colorRef(color)} : PenKey{kPenNull, 0, 0});
    }

    void draw(const TextItem& t) {
        const Font& f = t.font;
        const std::string bytes = toWindows1252(t.text);
        if (bytes.empty()) return;
        const bool bold = isBoldFont(f);
        const int em = fittedEmSize(t, [&](int size) { return arialTextWidth(bytes, size, bold); });
        const int left = alignedTextLeft(t, arialTextWidth(bytes, em, bold));
        text(left, t.y + baselineShift(fontEmSize(f), em), bytes, f, t.color, em);
    }

    void text(int x, int y, const std::string& bytes, const Font& f, Rgb color, int em = 0) {
        if (em <= 0) em = fontEmSize(f);
        const bool bold = isBoldFont(f);
        m_.useFont(FontKey{f.face, em, bold, f.italic});
        m_.useTextColor(colorRef(color));
        const std::vector<int> dx = arialAdvances(bytes, em, bold);
        long long pos = x;
        for (std::size_t start = 0; start < bytes.size(); start += kMaxRun) {
            const std::size_t n = std::min(kMaxRun, bytes.size() - start);
            Record r(kExtTextOut);
            r.i16(y).i16(pos).i16(static_cast<long long>(n)).u16(0);
            r.raw(std::string_view(bytes).substr(start, n)).pad();
            for (std::size_t i = start; i < start + n; ++i) {
                r.i16(dx[i]);
                pos += dx[i];
            }
            m_.add(r);
        }
    }

    void draw(const LineItem& l) {
        outline(l.penWidth, l.color);
        m_.add(Record(kMoveTo).i16(l.y1).i16(l.x1));
        m_.add(Record(kLineTo).i16(l.y2).i16(l.x2));
    }

    void draw(const PolylineItem& p) {
        if (p.points.size() < 2) return;
        outline(p.penWidth, p.color);
        // Long chains go out in pieces that share their end points.
        for (std::size_t start = 0; start + 1 < p.points.size(); start += kMaxRun - 1) {
            const std::size_t n = std::min(kMaxRun, p.points.size() - start);
            Record r(kPolyline);
            r.i16(static_cast<long long>(n));
            for (std::size_t i = start; i < start + n; ++i) r.i16(p.points[i].first).i16(p.points[i].second);
            m_.add(r);
        }
    }

    void draw(const PolygonItem& shape) {
        if (shape.points.size() < 3) return;
        outline(shape.penWidth, shape.color);
        m_.useBrush(BrushKey{kBrushSolid, colorRef(shape.fill)});
        // A shape of more points than a record holds keeps an even selection of them.
        const std::size_t step = (shape.points.size() + kMaxRun - 1) / kMaxRun;
        Record r(kPolygon);
        r.i16(static_cast<long long>((shape.points.size() + step - 1) / step));
        for (std::size_t i = 0; i < shape.points.size(); i += step)
            r.i16(shape.points[i].first).i16(shape.points[i].second);
        m_.add(r);
    }

    void draw(const DrawingItem& drawing) {
        m_.beginDrawing();
        for (const auto& part : drawing.parts) std::visit([this](const auto& p) { draw(p); }, part);
        m_.endDrawing();
    }

    void rectangle(int x, int y, int width, int height) {
        m_.add(Record(kRectangle)
                   .i16(static_cast<long long>(y) + height)
                   .i16(static_cast<long long>(x) + width)
                   .i16(y)
                   .i16(x));
    }

    void draw(const BoxItem& b) {
        outline(b.penWidth, b.color);
        m_.useBrush(b.filled ? BrushKey{kBrushSolid, colorRef(b.fill)} : BrushKey{kBrushNull, 0});
        rectangle(b.x, b.y, b.width, b.height);
    }

    void draw(const FrameItem& f) {
        outline(f.penWidth, kBlack);
        m_.useBrush(BrushKey{kBrushNull, 0});
        rectangle(f.x, f.y, f.width, f.height);
        const std::string caption = toWindows1252(f.caption);
        if (caption.empty()) return;
        const CaptionPlace place =
            captionPlace(f, arialTextWidth(caption, fontEmSize(f.font), isBoldFont(f.font)));
        outline(0, kBlack);
        m_.useBrush(BrushKey{kBrushSolid, colorRef(kWhite)});
        rectangle(place.gapX, place.gapY, place.gapWidth, place.gapHeight);
        text(place.textX, place.textY, caption, f.font, kBlack);
    }

    void draw(const PictureItem& p) {
        if (p.image.isNull() || p.width <= 0 || p.height <= 0) return;
        QImage image = p.image;
        const double pixels = static_cast<double>(image.width()) * image.height();
        const double factor =
            std::min({1.0, std::sqrt(kMaxPicturePixels / pixels), INT16_MAX / double(image.width()),
                      INT16_MAX / double(image.height())});
        if (factor < 1.0) {
            image = image.scaled(std::max(1, static_cast<int>(image.width() * factor)),
                                 std::max(1, static_cast<int>(image.height() * factor)),
                                 Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        // Transparent parts show the white page, as on the screen.
        if (image.hasAlphaChannel()) {
            QImage flat(image.size(), QImage::Format_RGB888);
            flat.fill(Qt::white);
            // Composed by hand: QPainter needs a running application for some formats.
            const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < argb.height(); ++y) {
                const QRgb* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
                uchar* dst = flat.scanLine(y);
                for (int x = 0; x < argb.width(); ++x) {
                    const int a = qAlpha(src[x]);
                    const auto mix = [a](int c) {
                        return static_cast<uchar>((c * a + 255 * (255 - a) + 127) / 255);
                    };
                    dst[3 * x] = mix(qRed(src[x]));
                    dst[3 * x + 1] = mix(qGreen(src[x]));
                    dst[3 * x + 2] = mix(qBlue(src[x]));
                }
            }
            image = flat;
        } else {
            image = image.convertToFormat(QImage::Format_RGB888);
        }
        const int w = image.width(), h = image.height();
        const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) / 4 * 4;
        std::string bits(stride * static_cast<std::size_t>(h), '\0');
        for (int y = 0; y < h; ++y) {
            // Bottom-up rows of blue, green, red.
            const uchar* src = image.constScanLine(h - 1 - y);
            char* dst = bits.data() + stride * static_cast<std::size_t>(y);
            for (int x = 0; x < w; ++x) {
                dst[3 * x] = static_cast<char>(src[3 * x + 2]);
                dst[3 * x + 1] = static_cast<char>(src[3 * x + 1]);
                dst[3 * x + 2] = static_cast<char>(src[3 * x]);
            }
        }
        Record r(kStretchDib);
        r.u32(kSrcCopy).u16(0 /* DIB_RGB_COLORS */);
        r.i16(h).i16(w).i16(0).i16(0);
        r.i16(p.height).i16(p.width).i16(p.y).i16(p.x);
        // BITMAPINFOHEADER: positive height means bottom-up.
        r.u32(40).u32(static_cast<std::uint32_t>(w)).u32(static_cast<std::uint32_t>(h)).u16(1).u16(24).u32(0);
        r.u32(static_cast<std::uint32_t>(bits.size())).u32(0).u32(0).u32(0).u32(0);
        r.raw(bits);
        m_.add(r);
    }

    MetafileBuilder m_;
};

}  // namespace

std::string writeWmf(const Page& page) {
    PageWriter writer;
    writer.writePage(page);
    return writer.finish(page);
}

}  // namespace vx::platform
