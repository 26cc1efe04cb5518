// The office document extensions on their own, so that code which only
// tests names does not pull in the converters.
#include "Conversion.h"

const wchar_t kOfficeExtensions[] =
    L".docx;.doc;.xlsx;.xls;.rtf;.odt;.ppt;.pptx;.txt;.html;.json;.xml;.wps;.wpt;.dot;.et;.dps;.csv";
