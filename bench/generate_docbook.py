"""A DocBook 4.5 book of a realistic shape for the real-stylesheet case: the
DOCTYPE as published (resolved through the system's XML catalog), chapters
of sections with paragraphs, inline markup, lists, tables, program listings
and cross-references. The same bytes for the same size on every run. And
the refentry pages of the man-page build, each the same on every run."""

WORDS = ("the worker reads each document once and refuses what names the network unless the catalog "
         "maps it to a local file so that documentation builds offline exactly as published").split()


def sentence(seed, length):
    words = [WORDS[(seed * 7 + i * 13) % len(WORDS)] for i in range(length)]
    return " ".join(words).capitalize() + "."


def paragraph(seed):
    text = " ".join(sentence(seed + i, 8 + (seed + i) % 9) for i in range(4))
    return (f"<para>{text} See <xref linkend=\"ch{seed % 5 + 1}\"/> and <emphasis>note</emphasis> "
            f"the <command>frob</command> <option>-v</option> option.</para>\n")


def section(chapter, number):
    seed = chapter * 100 + number
    rows = "".join(f"<row><entry>key {seed}-{r}</entry><entry>{sentence(seed + r, 5)}</entry>"
                   f"<entry>{(seed * r) % 997}</entry></row>\n" for r in range(6))
    items = "".join(f"<listitem><para>{sentence(seed + i, 7)}</para></listitem>\n" for i in range(4))
    return (f"<section id=\"s{chapter}-{number}\"><title>Section {chapter}.{number}</title>\n"
            + paragraph(seed) + paragraph(seed + 1)
            + f"<itemizedlist>\n{items}</itemizedlist>\n"
            + f"<informaltable><tgroup cols=\"3\"><thead><row><entry>Key</entry><entry>Meaning</entry>"
              f"<entry>Count</entry></row></thead><tbody>\n{rows}</tbody></tgroup></informaltable>\n"
            + f"<orderedlist>\n{items}</orderedlist>\n"
            + f"<programlisting>plendrow doc{seed}.xml style.xsl out{seed}.html\n</programlisting>\n"
            + paragraph(seed + 2) + "</section>\n")


def book(target_bytes):
    head = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE book PUBLIC \"-//OASIS//DTD DocBook XML V4.5//EN\"\n"
            "  \"http://www.oasis-open.org/docbook/xml/4.5/docbookx.dtd\">\n"
            "<book><bookinfo><title>The Benchmark Book</title></bookinfo>\n")
    chapters, size, number = [], len(head), 1
    while size < target_bytes:
        body = "".join(section(number, s) for s in range(1, 9))
        chapter = f"<chapter id=\"ch{number}\"><title>Chapter {number}</title>\n{paragraph(number)}{body}</chapter>\n"
        chapters.append(chapter)
        size += len(chapter)
        number += 1
    return head + "".join(chapters) + "</book>\n"


def man_paragraph(seed):
    text = " ".join(sentence(seed + i, 8 + (seed + i) % 9) for i in range(4))
    return (f"<para>{text} With <option>-v</option>, <command>frob</command> says "
            f"<emphasis>what</emphasis> it reads from <filename>/etc/frob.conf</filename>.</para>\n")


def refentry(number):
    """One man page as a project keeps it, a DocBook 4.5 refentry named page<number>: a synopsis,
    options, a description and examples, about 4 KB."""
    name = f"page{number:03d}"
    options = "".join(f"<varlistentry><term><option>--opt{o}</option></term><listitem>"
                      f"{man_paragraph(number * 10 + o)}</listitem></varlistentry>\n" for o in range(4))
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE refentry PUBLIC \"-//OASIS//DTD DocBook XML V4.5//EN\"\n"
            "  \"http://www.oasis-open.org/docbook/xml/4.5/docbookx.dtd\">\n"
            f"<refentry id=\"{name}\">\n"
            f"<refentryinfo><title>{name}</title><productname>bench</productname>"
            "<author><firstname>Ada</firstname><surname>Writer</surname><contrib>Documentation</contrib>"
            "</author><date>2026-12-01</date></refentryinfo>\n"
            f"<refmeta><refentrytitle>{name}</refentrytitle><manvolnum>1</manvolnum></refmeta>\n"
            f"<refnamediv><refname>{name}</refname><refpurpose>{sentence(number, 6)}</refpurpose></refnamediv>\n"
            f"<refsynopsisdiv><cmdsynopsis><command>{name}</command><arg choice=\"opt\" rep=\"repeat\">"
            "<replaceable>OPTIONS</replaceable></arg><arg choice=\"plain\"><replaceable>file</replaceable></arg>"
            "</cmdsynopsis></refsynopsisdiv>\n"
            f"<refsect1><title>Description</title>\n{man_paragraph(number)}{man_paragraph(number + 1)}</refsect1>\n"
            f"<refsect1><title>Options</title><variablelist>\n{options}</variablelist></refsect1>\n"
            f"<refsect1><title>Examples</title><example><title>Run it</title><programlisting>"
            f"{name} --opt1 file{number}.txt\n</programlisting></example></refsect1>\n"
            "</refentry>\n")
