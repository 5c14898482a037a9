// Inline images abbreviate the keys of their dictionary and the filter and
// colour space names among its values: one table, read both ways.
#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <string>

// The full key of an abbreviated one ("W" is "Width"), else the key itself.
std::string HostInlineImageKey(const std::string& key);
// The abbreviation of a full key, else the key itself.
std::string HostInlineImageShortKey(const std::string& key);
// The full name of an abbreviated filter or colour space name ("AHx" is
// "ASCIIHexDecode", "G" is "DeviceGray"), else the name itself.
std::string HostInlineImageName(const std::string& name);
// The abbreviation of a filter or colour space name, else the name itself.
std::string HostInlineImageShortName(const std::string& name);
// A value of an inline image's dictionary with its filter and colour space
// names spelled out (in arrays too: "[/I /RGB 1 <...>]").
QPDFObjectHandle HostInlineImageFullValue(const std::string& fullKey, QPDFObjectHandle value);
