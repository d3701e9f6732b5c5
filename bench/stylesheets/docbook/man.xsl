<?xml version="1.0"?>
<!-- The way systemd's meson build makes a man page: its own stylesheet over
     docbook-xsl's manpages/docbook.xsl, by its URI, which the system's XML
     catalog maps to the local copy; the page named as the output. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="http://docbook.sourceforge.net/release/xsl/current/manpages/docbook.xsl"/>
  <xsl:param name="man.output.quietly" select="1"/>
  <xsl:param name="man.output.in.separate.dir" select="0"/>
  <xsl:param name="man.authors.section.enabled" select="0"/>
  <xsl:param name="man.copyright.section.enabled" select="0"/>
</xsl:stylesheet>
