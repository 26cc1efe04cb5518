#!/usr/bin/env python3
"""Makes the e-book fixtures of the e-book tests into OUT:
epub2.epub and epub3.epub (two chapters, the second in Chinese, and a
picture), book.fb2, book.htmlz, book.txtz, book.mobi (a closed format),
escape-reference.epub and escape-entry.epub (a reference and
an entry name that leave the book), understated.epub (headers that understate
an entry's size), bomb.epub (an
entry far larger than any book) and broken.epub (not a zip).

usage: make-ebooks.py OUT
"""
import base64
import os
import struct
import sys
import zipfile
import zlib

CH1_TITLE = "Chapter One: The Harbour"
CH1_TEXT = "The ships came in at dawn, laden with salt and copper."
CH2_TITLE = "第二章 山路"
CH2_TEXT = "我们沿着山路走了很久，终于看见了村庄。"


def png(width, height):
    """A black square on white: the picture the tests look for."""
    rows = b""
    for y in range(height):
        row = b"\x00"
        for x in range(width):
            inside = width // 4 <= x < width * 3 // 4 and height // 4 <= y < height * 3 // 4
            row += b"\x00\x00\x00" if inside else b"\xff\xff\xff"
        rows += row

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


PICTURE = png(200, 200)


def xhtml(title, text, picture=None):
    img = f'<p><img src="{picture}" alt="map"/></p>' if picture else ""
    return f"""<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE html>
<html xmlns="http://www.w3.org/1999/xhtml"><head><title>{title}</title>
<style>p {{ margin: 0 }}</style></head>
<body><h1>{title}</h1><p>{text}</p>{img}<p>End of &quot;{title}&quot; &amp; more.</p></body></html>
"""


CONTAINER = """<?xml version="1.0"?>
<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">
<rootfiles><rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles>
</container>
"""


def epub(path, version):
    nav_item = ('<item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>'
                if version == 3 else
                '<item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml"/>')
    opf = f"""<?xml version="1.0" encoding="utf-8"?>
<package xmlns="http://www.idpf.org/2007/opf" version="{version}.0" unique-identifier="id">
<metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Test book</dc:title>
<dc:identifier id="id">urn:uuid:1</dc:identifier><dc:language>en</dc:language></metadata>
<manifest>
{nav_item}
<item id="c2" href="text/chapter%202.xhtml" media-type="application/xhtml+xml"/>
<item id="c1" href="text/ch1.xhtml" media-type="application/xhtml+xml"/>
<item id="pic" href="images/map.png" media-type="image/png"/>
</manifest>
<spine{' toc="ncx"' if version == 2 else ''}><itemref idref="c1"/><itemref idref="c2"/></spine>
</package>
"""
    with zipfile.ZipFile(path, "w") as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip")
        z.writestr("META-INF/container.xml", CONTAINER, zipfile.ZIP_DEFLATED)
        z.writestr("OEBPS/content.opf", opf, zipfile.ZIP_DEFLATED)
        if version == 3:
            z.writestr("OEBPS/nav.xhtml", '<html xmlns="http://www.w3.org/1999/xhtml"><body><nav>'
                       '<ol><li>Table of contents entry</li></ol></nav></body></html>', zipfile.ZIP_DEFLATED)
        else:
            z.writestr("OEBPS/toc.ncx", "<ncx><navMap/></ncx>", zipfile.ZIP_DEFLATED)
        z.writestr("OEBPS/text/ch1.xhtml", xhtml(CH1_TITLE, CH1_TEXT, "../images/map.png"), zipfile.ZIP_DEFLATED)
        z.writestr("OEBPS/text/chapter 2.xhtml", xhtml(CH2_TITLE, CH2_TEXT), zipfile.ZIP_DEFLATED)
        z.writestr("OEBPS/images/map.png", PICTURE)


def fb2(path):
    data = base64.encodebytes(PICTURE).decode()
    text = f"""<?xml version="1.0" encoding="utf-8"?>
<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0" xmlns:l="http://www.w3.org/1999/xlink">
<description><title-info><book-title>Metadata only</book-title></title-info></description>
<body>
<section><title><p>{CH1_TITLE}</p></title><p>{CH1_TEXT}</p><image l:href="#map"/></section>
<section><title><p>{CH2_TITLE}</p></title><p>{CH2_TEXT}</p></section>
</body>
<binary id="map" content-type="image/png">{data}</binary>
</FictionBook>
"""
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def htmlz(path):
    html = ("<html><head><title>x</title></head><body>" + f"<h1>{CH1_TITLE}</h1><p>{CH1_TEXT}</p>"
            '<img src="images/map.png"/>' + f"<h2>{CH2_TITLE}</h2><p>{CH2_TEXT}</p></body></html>")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("index.html", html)
        z.writestr("images/map.png", PICTURE)
        z.writestr("metadata.opf", "<package/>")


def txtz(path):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("index.txt", f"# {CH1_TITLE}\n\n{CH1_TEXT}\n\n# {CH2_TITLE}\n\n{CH2_TEXT}\n")


def mobi(path):
    header = b"Test book".ljust(32, b"\x00") + b"\x00" * 28 + b"BOOKMOBI" + b"\x00" * 200
    with open(path, "wb") as f:
        f.write(header)


def escape_reference(path):
    """A chapter that points outside the book, and one inside it."""
    opf = """<package version="2.0"><manifest><item id="c" href="../../../../outside.xhtml"/>
<item id="d" href="text/ch.xhtml"/></manifest><spine><itemref idref="c"/><itemref idref="d"/></spine></package>"""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("META-INF/container.xml", CONTAINER)
        z.writestr("OEBPS/content.opf", opf)
        z.writestr("OEBPS/text/ch.xhtml", xhtml("Inside", "inside text"))


def escape_entry(path):
    """An entry whose name leaves the unpacking folder."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("META-INF/container.xml", CONTAINER)
        z.writestr(zipfile.ZipInfo("../../escaped.txt"), "outside")


def bomb(path):
    """One entry of 1 GiB of zeros: a few megabytes packed."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
        z.writestr("META-INF/container.xml", CONTAINER)
        with z.open("OEBPS/zeros.xhtml", "w", force_zip64=True) as f:
            block = b"\x00" * (1 << 20)
            for _ in range(1024):
                f.write(block)


def understated(path):
    """An entry of 100 MiB of zeros whose headers claim 1000 bytes."""
    name = "OEBPS/zeros.xhtml"
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
        z.writestr("META-INF/container.xml", CONTAINER)
        z.writestr(name, b"\x00" * (100 << 20))
        offset = z.getinfo(name).header_offset
    with open(path, "r+b") as f:
        data = bytearray(f.read())
        struct.pack_into("<I", data, offset + 22, 1000)  # local header: uncompressed size
        central = data.find(b"PK\x01\x02")
        while data[central + 46:central + 46 + len(name)] != name.encode():
            central = data.find(b"PK\x01\x02", central + 4)
        struct.pack_into("<I", data, central + 24, 1000)  # central directory: uncompressed size
        f.seek(0)
        f.write(data)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    epub(os.path.join(out, "epub2.epub"), 2)
    epub(os.path.join(out, "epub3.epub"), 3)
    fb2(os.path.join(out, "book.fb2"))
    htmlz(os.path.join(out, "book.htmlz"))
    txtz(os.path.join(out, "book.txtz"))
    mobi(os.path.join(out, "book.mobi"))
    escape_reference(os.path.join(out, "escape-reference.epub"))
    escape_entry(os.path.join(out, "escape-entry.epub"))
    bomb(os.path.join(out, "bomb.epub"))
    understated(os.path.join(out, "understated.epub"))
    with open(os.path.join(out, "broken.epub"), "wb") as f:
        f.write(b"PK\x03\x04 not really a zip")


if __name__ == "__main__":
    main()
