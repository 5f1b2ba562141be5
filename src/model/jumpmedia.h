#pragma once

// The picture and video a jump refers to, by file names relative to the log-book file's folder.

#include <string>
#include <string_view>

class CXmlParser;
class CXmlWriter;

class CJumpImage
{
public:
    CJumpImage() = default;
    CJumpImage(const CJumpImage&) = default;
    CJumpImage& operator=(const CJumpImage&) = default;
    virtual ~CJumpImage() = default;

    const std::u16string& GetName() const { return m_name; }
    const std::u16string& GetThumbnail() const { return m_thumbnail; }
    // The main view opens the thumbnail, so a picture needs one.
    bool HasPicture() const { return !m_thumbnail.empty(); }

    // Both names as the file gives them back. True when anything changed.
    bool Set(std::u16string_view name, std::u16string_view thumbnail);

    // The image element, when either name is set.
    void Write(CXmlWriter& writer) const;
    // The start of an image element; false unless name or thumbnail is present and not empty.
    bool ReadStart(CXmlParser& parser);

private:
    std::u16string m_name;
    std::u16string m_thumbnail;
};

class CJumpVideo
{
public:
    CJumpVideo() = default;
    CJumpVideo(const CJumpVideo&) = default;
    CJumpVideo& operator=(const CJumpVideo&) = default;
    virtual ~CJumpVideo() = default;

    const std::u16string& GetName() const { return m_name; }
    double GetOffset() const { return m_offset; }

    // The name as the file gives it back; the offset finite and not negative, and 0 without a name
    // (only a named video is written). True when anything changed.
    bool Set(std::u16string_view name, double offset);

    // The video element, when the name is set.
    void Write(CXmlWriter& writer) const;
    // The start of a video element; false without a name. A bad offset reads as 0.
    bool ReadStart(CXmlParser& parser);

private:
    std::u16string m_name;
    double m_offset = 0.0;
};
