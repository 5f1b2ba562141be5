#pragma once

// Writes a log book's content as the document of a file: the root with version, creator and the
// time of the save, the settings, and every jump in the order given.

#include "model/logbookcontent.h"
#include "values/datetime.h"
#include "xml/xmlsink.h"

#include <memory>
#include <string>

// "Ventari <version> <web address>", the root's creator.
std::u16string LogbookCreatorText();

// The root's attributes other than the version, taken where the platform may be asked (the
// creator reads the program's version), so that the writing itself can run on any thread.
struct LogbookStamp
{
    std::u16string creator;
    COleDateTime modified; // UTC
};

// The document into sink, compressed when gzip. True when every byte reached the sink and it
// closed. The jumps' markup is made on threads cores (0: every core available; 1: on this thread
// alone), the same bytes however many.
bool WriteLogbook(const CLogbookContent& content, const LogbookStamp& stamp, std::unique_ptr<IXmlSink> sink, bool gzip,
                  int threads = 0);

// This program as the creator, now as the time of change.
LogbookStamp StampNow();
