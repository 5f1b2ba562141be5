#include "model/logbookwriter.h"

#include "buildinfo.h"
#include "model/schema.h"
#include "values/numbers.h"
#include "values/versioninfo.h"
#include "xml/xmlwriter.h"

std::u16string LogbookCreatorText()
{
    CVersionInfo version;
    return std::u16string(schema::value::creatorPrefix) + version.GetProductVersion() +
           schema::value::creatorSeparator + buildinfo::kWebAddress;
}

LogbookStamp StampNow()
{
    return {LogbookCreatorText(), COleDateTime::GetCurrentUtcTime()};
}

bool WriteLogbook(const CLogbookContent& content, const LogbookStamp& stamp, std::unique_ptr<IXmlSink> sink, bool gzip)
{
    if (!sink) {
        return false;
    }
    CXmlWriter writer(gzip ? CXmlWriter::Gzip : CXmlWriter::PlainFile);
    if (!writer.Open(std::move(sink))) {
        return false;
    }
    writer.StartElement(schema::element::vtl, schema::attribute::version, schema::value::version,
                        schema::attribute::creator, stamp.creator, schema::attribute::mod,
                        FormatIsoUtc(stamp.modified));
    content.settings.Write(writer);
    writer.StartElement(schema::element::log, schema::attribute::size,
                        IntToText(static_cast<int>(content.jumps.size()), true));
    for (const std::unique_ptr<CJump>& jump : content.jumps) {
        jump->Write(writer);
    }
    writer.EndElement();
    return writer.Close();
}
