<?xml version="1.0" encoding="UTF-8"?>
<!-- Renders catalogue.xml as an HTML page: one table per category. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"
              doctype-public="-//W3C//DTD HTML 4.01//EN"
              doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>

  <xsl:key name="by-category" match="item" use="@category"/>

  <xsl:template match="/catalogue">
    <html lang="en">
      <head>
        <title><xsl:value-of select="@title"/></title>
        <style>
          body { font-family: sans-serif; margin: 2em; }
          table { border-collapse: collapse; margin-bottom: 1.5em; }
          th, td { border: 1px solid #999; padding: 0.3em 0.8em; }
          td.price { text-align: right; }
        </style>
      </head>
      <body>
        <h1><xsl:value-of select="@title"/></h1>
        <p><xsl:value-of select="count(item)"/> items</p>
        <xsl:for-each select="item[generate-id() = generate-id(key('by-category', @category)[1])]">
          <xsl:sort select="@category"/>
          <h2><xsl:value-of select="@category"/></h2>
          <table>
            <tr><th>Name</th><th>Maker</th><th>Price</th></tr>
            <xsl:apply-templates select="key('by-category', @category)">
              <xsl:sort select="name"/>
            </xsl:apply-templates>
          </table>
        </xsl:for-each>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="item">
    <tr id="{@id}">
      <td><xsl:value-of select="name"/></td>
      <td><xsl:value-of select="maker"/></td>
      <td class="price"><xsl:value-of select="format-number(price, '0.00')"/>&#160;<xsl:value-of select="price/@currency"/></td>
    </tr>
  </xsl:template>
</xsl:stylesheet>
