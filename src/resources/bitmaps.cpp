/*
 * Draws bitmaps and icons from SVG sources at the pixel ratio asked for. A static catalogue
 * describes each image as a stack of layers; RenderImage looks an id up there, paints it and
 * caches the QImage, and Load turns that into a cached QPixmap. Shaped images are blended onto a
 * crop of their background, itself drawn by RenderImage, and get a mask colour outside their
 * outline. Scalable icons bypass Load: their engine calls RenderImage at the ratio the painter
 * needs. The shared pixmap caches are emptied when the application ends, while the QImage caches
 * stay.
 */
#include "resources/bitmaps.h"

#include <QCoreApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

// The resource initialiser lives in the global namespace.
static void InitArtResources()
{
    Q_INIT_RESOURCE(art);
}

namespace resources
{
namespace
{
// Chooses the path through RenderArt: Opaque is flattened onto white, Shaped is flattened onto its
// backdrop and masked, Alpha keeps its transparency.
enum class Kind
{
    Opaque, // fills its whole rectangle
    Shaped, // mask colour outside the shape, edges blended onto the sky behind it
    Alpha,  // icons and toolbar strips
};

// One SVG source painted into an image. Layers are painted in list order, so a later one covers an
// earlier one.
struct Layer
{
    const char* file; // under :/ventari/art/
    QRectF box;       // logical pixels; empty = the whole image
    // Colours made with qRgb have alpha 255, so even a black tint differs from 0.
    QRgb tint = 0;    // when not 0 the layer is painted in this colour, its coverage kept
    qreal opacity = 1.0;
};

// A place where a shaped bitmap is shown over a background bitmap. With several places the
// backgrounds are averaged, which is close enough for the few blended edge pixels.
struct Backdrop
{
    int bitmapId;
    QPoint at;
};

// The recipe for one image. The id and the icon flag together identify it, so a bitmap and an icon
// may share a number.
struct Art
{
    int id = 0;
    bool icon = false;
    QSize size;
    Kind kind = Kind::Opaque;
    std::vector<Layer> layers;
    const char* shape = nullptr; // Shaped: the source whose coverage is the shape
    std::vector<Backdrop> backdrops;
    // Read only for Alpha images; a disabled circular button gets its look from its layers
    // instead.
    bool greyed = false;
};

// One palette for all artwork; these are the colours the loader itself paints with.
constexpr QRgb kNavy = qRgb(11, 42, 111);
constexpr QRgb kSymbolDisabled = qRgb(236, 239, 243);
constexpr QRgb kShadowDisabled = qRgb(70, 78, 90);

// The circular buttons: one face with one outline for all of them, so that every button can take
// the Back button's shape, and a white symbol with a soft navy shadow.
Art CircleButton(int id, int size, const char* symbol, bool disabled, Backdrop where)
{
    Art art;
    art.id = id;
    art.size = QSize(size, size);
    art.kind = Kind::Shaped;
    art.shape = "button-face.svg";
    art.backdrops = {where};
    // Only the painted face changes when disabled. The shape above stays button-face.svg, so both
    // states are masked to the same outline.
    art.layers.push_back({disabled ? "button-face-disabled.svg" : "button-face.svg", QRectF(), 0, 1.0});
    if (symbol != nullptr) {
        // The symbols are drawn on a 24 px grid; the landscape buttons use a 20 px box so that
        // the grid's whole pixels stay close to whole pixels.
        const QRectF box = size == 50 ? QRectF(13, 12, 24, 24) : QRectF(10, 9.5, 20, 20);
        // The shadow is the same symbol recoloured and moved down by one pixel, and it goes in
        // first so that the symbol covers it. The 50 px box is centred at (25, 24) and its shadow
        // at (25, 25), the middle of the button.
        const QRgb shadow = disabled ? kShadowDisabled : kNavy;
        art.layers.push_back({symbol, box.translated(0, 1), shadow, disabled ? 0.25 : 0.5});
        art.layers.push_back({symbol, box, disabled ? kSymbolDisabled : 0, 1.0});
    }
    return art;
}

// One tile bitmap serves both orientations, so it carries two backdrops and its edge pixels are
// blended onto their average.
Art Tile(int id, const char* symbol, Backdrop portrait, Backdrop landscape)
{
    Art art;
    art.id = id;
    art.size = QSize(111, 75);
    art.kind = Kind::Shaped;
    art.shape = "tile-face.svg";
    art.backdrops = {portrait, landscape};
    art.layers = {{"tile-face.svg", QRectF(), 0, 1.0}, {symbol, QRectF(), 0, 1.0}};
    return art;
}

Art Opaque(int id, QSize size, const char* file)
{
    Art art;
    art.id = id;
    art.size = size;
    art.layers = {{file, QRectF(), 0, 1.0}};
    return art;
}

// Image i takes the square starting at x = kToolbarImageSize * i. ToolbarImageCount and
// CArtIconEngine::Image rely on this layout, without gaps, to count the images and cut them out.
Art Strip(int id, std::vector<const char*> files)
{
    Art art;
    art.id = id;
    art.size = QSize(kToolbarImageSize * int(files.size()), kToolbarImageSize);
    art.kind = Kind::Alpha;
    for (std::size_t i = 0; i < files.size(); ++i)
        art.layers.push_back(
            {files[i], QRectF(kToolbarImageSize * qreal(i), 0, kToolbarImageSize, kToolbarImageSize), 0, 1.0});
    return art;
}

// Every file fills the whole icon, so several files are overlaid. An empty list gives a fully
// transparent icon that still has its size, as IDI_ROW_EMPTY does.
Art Icon(int id, QSize size, std::vector<const char*> files, bool greyed = false)
{
    Art art;
    art.id = id;
    art.icon = true;
    art.size = size;
    art.kind = Kind::Alpha;
    art.greyed = greyed;
    for (const char* file : files)
        art.layers.push_back({file, QRectF(), 0, 1.0});
    return art;
}

const std::vector<Art>& Catalogue()
{
    // Built on the first call and const from then on, so the pointers that Find returns into it
    // stay valid.
    static const std::vector<Art> catalogue = [] {
        // Where the main view shows each circular button (top-left corners).
        const Backdrop portraitFirst{IDB_SKY_PORTRAIT, {8, 208}};
        const Backdrop portraitSign{IDB_SKY_PORTRAIT, {66, 208}};
        const Backdrop portraitList{IDB_SKY_PORTRAIT, {124, 208}};
        const Backdrop portraitExit{IDB_SKY_PORTRAIT, {182, 208}};
        const Backdrop landscapeFirst{IDB_SKY_LANDSCAPE, {275, 8}};
        const Backdrop landscapeSign{IDB_SKY_LANDSCAPE, {275, 53}};
        const Backdrop landscapeList{IDB_SKY_LANDSCAPE, {275, 98}};
        const Backdrop landscapeExit{IDB_SKY_LANDSCAPE, {275, 143}};
        const QSize rowIcon(25, 16);
        const QSize smallIcon(16, 16);

        std::vector<Art> all;
        all.push_back(Opaque(IDB_SKY_PORTRAIT, QSize(240, 268), "sky-portrait.svg"));
        all.push_back(Opaque(IDB_SKY_LANDSCAPE, QSize(320, 188), "sky-landscape.svg"));
        all.push_back(Opaque(IDB_LOGO, QSize(240, 85), "logo.svg"));

        all.push_back(Tile(IDB_NEW_FILE, "tile-new.svg", {IDB_SKY_PORTRAIT, {64, 30}}, {IDB_SKY_LANDSCAPE, {32, 56}}));
        all.push_back(
            Tile(IDB_OPEN_FILE, "tile-open.svg", {IDB_SKY_PORTRAIT, {64, 135}}, {IDB_SKY_LANDSCAPE, {177, 56}}));

        all.push_back(CircleButton(IDB_JUMP, 50, "symbol-jump.svg", false, portraitFirst));
        all.push_back(CircleButton(IDB_SIGN, 50, "symbol-sign.svg", false, portraitSign));
        all.push_back(CircleButton(IDB_LIST, 50, "symbol-list.svg", false, portraitList));
        all.push_back(CircleButton(IDB_EXIT, 50, "symbol-exit.svg", false, portraitExit));
        all.push_back(CircleButton(IDB_LIST_DISABLED, 50, "symbol-list.svg", true, portraitList));
        all.push_back(CircleButton(IDB_SIGN_DISABLED, 50, "symbol-sign.svg", true, portraitSign));
        all.push_back(CircleButton(IDB_BACK, 50, "symbol-back.svg", false, portraitFirst));

        all.push_back(CircleButton(IDB_BACK_LANDSCAPE, 40, "symbol-back.svg", false, landscapeFirst));
        all.push_back(CircleButton(IDB_EXIT_LANDSCAPE, 40, "symbol-exit.svg", false, landscapeExit));
        all.push_back(CircleButton(IDB_JUMP_LANDSCAPE, 40, "symbol-jump.svg", false, landscapeFirst));
        all.push_back(CircleButton(IDB_LIST_LANDSCAPE, 40, "symbol-list.svg", false, landscapeList));
        all.push_back(CircleButton(IDB_LIST_DISABLED_LANDSCAPE, 40, "symbol-list.svg", true, landscapeList));
        all.push_back(CircleButton(IDB_BLANK_LANDSCAPE, 40, nullptr, false, landscapeList));
        all.push_back(CircleButton(IDB_SIGN_LANDSCAPE, 40, "symbol-sign.svg", false, landscapeSign));
        all.push_back(CircleButton(IDB_SIGN_DISABLED_LANDSCAPE, 40, "symbol-sign.svg", true, landscapeSign));

        all.push_back(
            Strip(IDB_TOOLBAR_MAIN, {"tool-person.svg", "tool-gear.svg", "tool-tools.svg", "tool-statistics.svg"}));
        all.push_back(Strip(IDB_TOOLBAR_DIALOG, {"tool-ok.svg", "tool-cancel.svg"}));
        all.push_back(
            Strip(IDB_TOOLBAR_NAVIGATION, {"tool-back.svg", "tool-forward.svg", "tool-ok.svg", "tool-cancel.svg"}));

        all.push_back(Icon(IDI_ROW_EMPTY, rowIcon, {}));
        all.push_back(Icon(IDI_ROW_PICTURE, rowIcon, {"row-picture.svg"}));
        all.push_back(Icon(IDI_ROW_SIGNED, rowIcon, {"row-seal.svg"}));
        all.push_back(Icon(IDI_ROW_SIGNED_PICTURE, rowIcon, {"row-picture.svg", "row-seal.svg"}));
        all.push_back(Icon(IDI_ERASE, smallIcon, {"erase.svg"}));
        all.push_back(Icon(IDI_ERASE_DISABLED, smallIcon, {"erase.svg"}, true));
        return all;
    }();
    return catalogue;
}

// Returns null for an unknown id; the callers turn that into a null image or an invalid size.
const Art* Find(int id, bool icon)
{
    for (const Art& art : Catalogue()) {
        if (art.id == id && art.icon == icon)
            return &art;
    }
    return nullptr;
}

QString ArtPath(const char* file)
{
    return QStringLiteral(":/ventari/art/") + QLatin1String(file);
}

// Width and height are rounded separately: a 111 x 75 tile at ratio 1.5 is 166.5 x 112.5 and
// becomes 167 x 113 pixels.
QSize PixelSize(QSize logical, qreal ratio)
{
    return QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
}

// Renders one SVG source into `box` (logical pixels) of a premultiplied ARGB image.
void RenderSource(QImage& target, qreal ratio, const char* file, const QRectF& box)
{
    // Registers the art resources once, before the first path under :/ventari/art/ is opened.
    static const bool initialised = (InitArtResources(), true);
    Q_UNUSED(initialised);
    QSvgRenderer renderer(ArtPath(file));
    // A source that cannot be read leaves the target as it was; the image's other layers are still
    // painted.
    if (!renderer.isValid())
        return;
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // With this scale the box can stay in logical pixels, and the SVG is drawn as vectors at the
    // final resolution, not enlarged afterwards.
    painter.scale(ratio, ratio);
    renderer.render(&painter, box);
}

QImage Transparent(QSize pixels)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be filled before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    return image;
}

QImage RenderLayers(const Art& art, qreal ratio)
{
    const QSize pixels = PixelSize(art.size, ratio);
    const QRectF whole(QPointF(0, 0), QSizeF(art.size));
    QImage image = Transparent(pixels);
    for (const Layer& layer : art.layers) {
        const QRectF box = layer.box.isEmpty() ? whole : layer.box;
        if (layer.tint == 0 && layer.opacity >= 1.0) {
            RenderSource(image, ratio, layer.file, box);
            continue;
        }
        // A tinted or faded layer is drawn into an image of its own first. Tinting straight in the
        // result would also recolour the layers already there.
        QImage part = Transparent(pixels);
        RenderSource(part, ratio, layer.file, box);
        if (layer.tint != 0) {
            QPainter tint(&part);
            // SourceIn multiplies the fill colour by the alpha already in part, so the soft edges
            // of the symbol survive the change of colour.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(part.rect(), QColor(layer.tint));
        }
        QPainter painter(&image);
        painter.setOpacity(layer.opacity);
        painter.drawImage(0, 0, part);
    }
    return image;
}

// Disabled look of an icon: its brightness kept as a light grey, half faded.
QImage Greyed(const QImage& source)
{
    // Plain ARGB32 holds colours not yet multiplied by alpha, so brightness can be read and
    // changed apart from it.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            // Maps brightness 0 to 255 onto 110 to 230: black gives 110, 128 gives 110 + 60 = 170,
            // white gives 230. The alpha below drops to three fifths, 255 to 153.
            const int grey = 110 + qGray(line[x]) * 120 / 255;
            line[x] = qRgba(grey, grey, grey, alpha * 3 / 5);
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Declared early because the calls form a loop: RenderImage, RenderArt, RenderShaped, BackdropFor
// and RenderImage again. It ends since the catalogue's backdrops are Opaque images, which need no
// backdrop; a Shaped image that led back to itself would recurse without end.
QImage RenderImage(int id, bool icon, qreal ratio);

QImage BackdropFor(const Art& art, qreal ratio)
{
    const QSize pixels = PixelSize(art.size, ratio);
    std::vector<QImage> crops;
    for (const Backdrop& where : art.backdrops) {
        const QImage background = RenderImage(where.bitmapId, false, ratio);
        // QImage::copy returns an image of the size asked for, so all crops match and the pixel
        // loop below can use one pair of coordinates for them.
        const QRect area(QPoint(qRound(where.at.x() * ratio), qRound(where.at.y() * ratio)), pixels);
        crops.push_back(background.copy(area).convertToFormat(QImage::Format_RGB32));
    }
    // An image without backdrops is blended onto white.
    if (crops.empty()) {
        QImage plain(pixels, QImage::Format_RGB32);
        plain.fill(Qt::white);
        return plain;
    }
    // Shares its pixels with the first crop until scanLine detaches it, so writing the averages
    // does not change the crops being read.
    QImage mixed = crops.front();
    const int count = int(crops.size());
    for (int y = 0; y < mixed.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(mixed.scanLine(y));
        for (int x = 0; x < mixed.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (const QImage& crop : crops) {
                const QRgb c = crop.pixel(x, y);
                r += qRed(c);
                g += qGreen(c);
                b += qBlue(c);
            }
            // Integer division rounds down: red values of 100 and 201 average to 150.
            line[x] = qRgb(r / count, g / count, b / count);
        }
    }
    return mixed;
}

// The shape is the coverage of the shape source at 1x; a 2x bitmap is masked exactly where its 1x
// bitmap is, so a region cut from either has the same outline.
QImage ShapeMask(const Art& art)
{
    // Needs art.shape to be set; CircleButton and Tile, which make the Shaped entries, both set
    // it.
    QImage shape = Transparent(art.size);
    RenderSource(shape, 1.0, art.shape, QRectF(QPointF(0, 0), QSizeF(art.size)));
    return shape;
}

QImage RenderShaped(const Art& art, qreal ratio)
{
    const QImage face = RenderLayers(art, ratio);
    const QImage shape = ShapeMask(art);
    // The background goes down first and the face over it, so half-transparent edge pixels take on
    // the colour behind the button. The result has no alpha left; the mask colour alone marks the
    // outside.
    QImage result = BackdropFor(art, ratio);
    {
        // The inner block ends the painter before the loop below writes to the same image
        // directly.
        QPainter painter(&result);
        painter.drawImage(0, 0, face);
    }
    for (int y = 0; y < result.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        // Finds the 1x row for a device row: at ratio 2 the rows 0 and 1 read row 0, rows 2 and 3
        // read row 1. The minimum keeps the index inside the mask.
        const int shapeY = std::min(int(y / ratio), shape.height() - 1);
        for (int x = 0; x < result.width(); ++x) {
            const int shapeX = std::min(int(x / ratio), shape.width() - 1);
            // Only pixels with no coverage at all count as outside; the faintest edge pixel keeps
            // its blended colour.
            if (qAlpha(shape.pixel(shapeX, shapeY)) == 0)
                line[x] = kMaskColor;
            else if ((line[x] | 0xff000000u) == kMaskColor)
                line[x] = qRgb(254, 0, 255); // never let a shape pixel read as outside
        }
    }
    return result;
}

QImage RenderArt(const Art& art, qreal ratio)
{
    switch (art.kind) {
    case Kind::Shaped:
        return RenderShaped(art, ratio);
    case Kind::Opaque: {
        QImage image(PixelSize(art.size, ratio), QImage::Format_RGB32);
        // Gives parts that the artwork does not cover a defined colour, since RGB32 cannot store
        // transparency.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.drawImage(0, 0, RenderLayers(art, ratio));
        return image;
    }
    case Kind::Alpha:
        break;
    }
    const QImage image = RenderLayers(art, ratio);
    return art.greyed ? Greyed(image) : image;
}

using Key = std::pair<int, qreal>;

// Bitmaps and icons have separate maps because their ids may overlap. The ratio is part of the key
// and is compared exactly, so close ratios such as 1.25 and 1.26 are stored as two images.
std::map<Key, QImage>& ImageCache(bool icon)
{
    static std::map<Key, QImage> bitmaps;
    static std::map<Key, QImage> icons;
    return icon ? icons : bitmaps;
}

QImage RenderImage(int id, bool icon, qreal ratio)
{
    auto& cache = ImageCache(icon);
    const Key key(id, ratio);
    if (auto found = cache.find(key); found != cache.end())
        return found->second;
    const Art* art = Find(id, icon);
    // Unknown ids are not cached and give a null image.
    if (art == nullptr)
        return QImage();
    // Rendering a shaped image may add its background to this same map. That is harmless here, as
    // inserting into a std::map leaves the reference valid and no iterator is used afterwards.
    QImage image = RenderArt(*art, ratio);
    cache.emplace(key, image);
    return image;
}

// Pixmaps belong to the running application: the caches are emptied when it goes.
std::map<Key, QPixmap>& PixmapCache(bool icon)
{
    static std::map<Key, QPixmap> bitmaps;
    static std::map<Key, QPixmap> icons;
    return icon ? icons : bitmaps;
}

std::map<Key, QPixmap>& CutOutCache()
{
    static std::map<Key, QPixmap> cutOut;
    return cutOut;
}

// True while ClearPixmaps is waiting as a post routine, so that it is added once per application.
bool cleanupRegistered = false;

void ClearPixmaps()
{
    PixmapCache(false).clear();
    PixmapCache(true).clear();
    CutOutCache().clear();
    // Qt runs a post routine once, so the flag is reset and another application object in the same
    // process registers it again.
    cleanupRegistered = false;
}

QPixmap Load(int id, bool icon, qreal ratio)
{
    // The negated test also rejects NaN, which fails every comparison and would upset the ordering
    // of the map keys.
    if (!(ratio > 0.0) || !std::isfinite(ratio))
        return QPixmap();
    auto& cache = PixmapCache(icon);
    const Key key(id, ratio);
    if (auto found = cache.find(key); found != cache.end())
        return found->second;
    const QImage image = RenderImage(id, icon, ratio);
    if (image.isNull())
        return QPixmap();
    QPixmap pixmap = QPixmap::fromImage(image);
    // Keeps the logical size: a 50 px button at ratio 2 has 100 pixels and still takes up 50 when
    // drawn.
    pixmap.setDevicePixelRatio(ratio);
    if (!cleanupRegistered) {
        qAddPostRoutine(ClearPixmaps);
        cleanupRegistered = true;
    }
    cache.emplace(key, pixmap);
    return pixmap;
}

bool IsToolbar(int toolbarId)
{
    return toolbarId == IDR_TOOLBAR_MAIN || toolbarId == IDR_TOOLBAR_DIALOG || toolbarId == IDR_TOOLBAR_NAVIGATION;
}

// Quarter steps keep the number of renderings of one image small.
qreal QuarterStep(qreal ratio)
{
    // For example 1.3 * 4 = 5.2 rounds to 5 and gives 1.25. A ratio of 0.05 would round to 0, so
    // the result is held at 0.25 or more.
    return std::max(std::round(ratio * 4.0) / 4.0, 0.25);
}

// An icon drawn from the artwork at the size it lands on the device, also when the painter is
// scaled (a zoomed screen): one image of a toolbar strip, or an icon by its id.
class CArtIconEngine final : public QIconEngine
{
public:
    // toolbarIndex < 0: the icon id; otherwise the button image of toolbar id at that index.
    CArtIconEngine(int id, int toolbarIndex)
        : m_id(id), m_index(toolbarIndex),
          m_size(toolbarIndex < 0 ? IconSize(id) : QSize(kToolbarImageSize, kToolbarImageSize))
    {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const QSize shown = ActualSize(rect.size());
        if (painter == nullptr || shown.isEmpty()) {
            return;
        }
        // Combines the painter's scale with the shrinking of the icon: a 16 px icon shown 8 px
        // wide on a painter scaled by 2 needs ratio 2 * 8 / 16 = 1.
        const qreal ratio = BitmapRatioFor(*painter) * qreal(shown.width()) / m_size.width();
        const QRect place(
            rect.topLeft() + QPoint((rect.width() - shown.width()) / 2, (rect.height() - shown.height()) / 2), shown);
        // The stepped ratio may differ from the exact one; drawing into place scales away the
        // rest.
        painter->drawPixmap(place, Image(mode, QuarterStep(ratio)));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const QSize shown = ActualSize(size);
        if (shown.isEmpty() || !(scale > 0.0)) {
            return QPixmap();
        }
        QPixmap image = Image(mode, QuarterStep(scale * shown.width() / m_size.width()));
        // Makes the logical width equal to shown: a 16 px icon shown 12 px wide at scale 1 is
        // rendered at 0.75, has 12 pixels and gets ratio 1. The change detaches this copy, so the
        // pixmap in m_images keeps its own ratio.
        image.setDevicePixelRatio(image.width() / qreal(shown.width()));
        return image;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return ActualSize(size); }
    // The copy starts with no images and renders its own pixmaps when needed.
    QIconEngine* clone() const override { return new CArtIconEngine(m_id, m_index); }
    QString key() const override { return QStringLiteral("ventari-art"); }
    bool isNull() override { return m_size.isEmpty(); }

private:
    // The artwork's own size, made smaller to fit when there is less room.
    QSize ActualSize(const QSize& room) const
    {
        if (m_size.isEmpty() || room.isEmpty()) {
            return QSize();
        }
        // Never enlarges. A 25 x 16 icon in a 16 x 16 room is limited by its width and becomes 16
        // x 10.
        return m_size.width() <= room.width() && m_size.height() <= room.height()
                   ? m_size
                   : m_size.scaled(room, Qt::KeepAspectRatio);
    }

    QPixmap Image(QIcon::Mode mode, qreal ratio)
    {
        // Only Disabled looks different; the other modes share one pixmap per ratio.
        const std::pair<bool, qreal> key(mode == QIcon::Disabled, ratio);
        if (auto found = m_images.find(key); found != m_images.end()) {
            return found->second;
        }
        QImage image;
        if (m_index < 0) {
            image = RenderImage(m_id, true, ratio);
        } else {
            const int cell = qRound(kToolbarImageSize * ratio);
            // The whole strip comes from the shared image cache, so the buttons of one toolbar
            // render it once per ratio and each cuts out its own square.
            image = RenderImage(m_id, false, ratio).copy(cell * m_index, 0, cell, cell);
        }
        if (key.first) {
            // Greyed works on a copy, so the shared image keeps its colours.
            image = Greyed(image);
        }
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(ratio);
        m_images.emplace(key, pixmap);
        return pixmap;
    }

    int m_id;
    int m_index;
    QSize m_size;
    std::map<std::pair<bool, qreal>, QPixmap> m_images;
};

} // namespace

qreal BitmapRatioFor(const QPainter& painter)
{
    const QTransform transform = painter.deviceTransform();
    // The length of the transformed x unit vector, so rotation does not matter: a quarter turn at
    // scale 2 has m11 = 0 and m12 = 2 and still gives 2. Scales below 1 count as 1.
    const qreal scale = std::max(std::hypot(transform.m11(), transform.m12()), 1.0);
    return QuarterStep(scale);
}

QIcon LoadScalableIcon(int id)
{
    // An unknown id has an invalid size and gives a null icon. Otherwise the QIcon takes ownership
    // of the engine.
    return IconSize(id).isValid() ? QIcon(new CArtIconEngine(id, -1)) : QIcon();
}

QPixmap LoadBitmap(int id, qreal devicePixelRatio)
{
    return Load(id, false, devicePixelRatio);
}

QPixmap LoadCutOutBitmap(int id, qreal devicePixelRatio)
{
    const Art* art = Find(id, false);
    // Only Shaped images are painted with the mask colour, so others are returned as LoadBitmap
    // gives them.
    if (art == nullptr || art->kind != Kind::Shaped) {
        return LoadBitmap(id, devicePixelRatio);
    }
    auto& cache = CutOutCache();
    const Key key(id, devicePixelRatio);
    if (auto found = cache.find(key); found != cache.end())
        return found->second;
    const QPixmap shaped = LoadBitmap(id, devicePixelRatio);
    if (shaped.isNull())
        return shaped;
    // The pixels arrive opaque and need a format with alpha before the outside can be made
    // transparent. The edges stay opaque, with the sky already blended in.
    QImage image = shaped.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // An exact match is enough because RenderShaped moves shape pixels of this colour to a
            // neighbouring one.
            if ((line[x] | 0xff000000u) == kMaskColor)
                line[x] = 0;
        }
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // Needs no registration of its own: the LoadBitmap call above has already made sure that
    // ClearPixmaps will run.
    cache.emplace(key, pixmap);
    return pixmap;
}

QSize BitmapSize(int id)
{
    // The size is in logical pixels, taken from the catalogue without rendering anything.
    const Art* art = Find(id, false);
    return art != nullptr ? art->size : QSize();
}

QPixmap LoadIcon(int id, qreal devicePixelRatio)
{
    return Load(id, true, devicePixelRatio);
}

QSize IconSize(int id)
{
    const Art* art = Find(id, true);
    return art != nullptr ? art->size : QSize();
}

QPixmap LoadToolbarBitmap(int toolbarId, qreal devicePixelRatio)
{
    return IsToolbar(toolbarId) ? LoadBitmap(toolbarId, devicePixelRatio) : QPixmap();
}

int ToolbarImageCount(int toolbarId)
{
    // A strip is as wide as its images together, so the division gives their number; 0 for an id
    // that is not a toolbar.
    return IsToolbar(toolbarId) ? BitmapSize(toolbarId).width() / kToolbarImageSize : 0;
}

QIcon LoadToolbarIcon(int toolbarId, int index)
{
    // An unknown toolbar counts 0 images, so this test rejects every index for it as well.
    if (index < 0 || index >= ToolbarImageCount(toolbarId))
        return QIcon();
    return QIcon(new CArtIconEngine(toolbarId, index));
}

} // namespace resources
