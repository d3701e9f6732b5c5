<?xml version="1.0"?>
<!-- The way xmlto and a2x use the installed docbook-xsl: by its URI, which
     the system's XML catalog maps to the local copy. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="http://docbook.sourceforge.net/release/xsl/current/html/docbook.xsl"/>
</xsl:stylesheet>
