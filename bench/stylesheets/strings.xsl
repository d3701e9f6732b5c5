<?xml version="1.0" encoding="UTF-8"?>
<!-- Plain-text digest built from string functions: translate, substring, concat, normalize-space. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="UTF-8"/>

  <xsl:variable name="lower" select="'abcdefghijklmnopqrstuvwxyzàáâäçèéêëìíîïñòóôöùúûüαβγδεζηθικλμνξοπρστυφχψωабвгдежзийклмнопрстуфхцчшщъыьэюя'"/>
  <xsl:variable name="upper" select="'ABCDEFGHIJKLMNOPQRSTUVWXYZÀÁÂÄÇÈÉÊËÌÍÎÏÑÒÓÔÖÙÚÛÜΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ'"/>
  <xsl:variable name="accented" select="'àáâäçèéêëìíîïñòóôöùúûüýÿøåæ'"/>
  <xsl:variable name="plain" select="'aaaaceeeeiiiinooooouuuuyyoaa'"/>
  <xsl:variable name="punctuation" select="'&amp;&lt;&gt;&quot;,.;:!?'"/>

  <xsl:template match="/site">
    <xsl:apply-templates select="regions/*/item"/>
    <xsl:apply-templates select="people/person"/>
    <xsl:apply-templates select="categories/category"/>
  </xsl:template>

  <xsl:template match="item">
    <xsl:variable name="text" select="normalize-space(description)"/>
    <xsl:variable name="words" select="string-length($text) - string-length(translate($text, ' ', '')) + 1"/>
    <xsl:value-of select="concat(@id, ' [', translate(name(..), $lower, $upper), '] ', translate(name, $lower, $upper), '&#10;')"/>
    <xsl:value-of select="concat('  from: ', translate(location, $accented, $plain), '; pays by: ', translate(payment, ',', '/'), '&#10;')"/>
    <xsl:value-of select="concat('  words: ', $words, '; letters: ', string-length(translate($text, concat(' ', $punctuation), '')), '&#10;')"/>
    <xsl:value-of select="concat('  opening: ', substring($text, 1, 60), substring('...', 1, 3 * (string-length($text) &gt; 60)), '&#10;')"/>
    <xsl:value-of select="concat('  closing: ', substring($text, string-length($text) - 39), '&#10;')"/>
    <xsl:value-of select="concat('  folded: ', substring(translate(translate($text, $upper, $lower), concat($accented, $punctuation), $plain), 1, 80), '&#10;')"/>
    <xsl:if test="contains($text, '&amp;') or contains($text, '&lt;')">
      <xsl:value-of select="concat('  markup-like: ', substring-before(concat(substring-after($text, '&amp;'), ' '), ' '), '|', substring-before(concat(substring-after($text, '&lt;'), ' '), ' '), '&#10;')"/>
    </xsl:if>
    <xsl:for-each select="mailbox/mail">
      <xsl:value-of select="concat('  mail ', position(), ': ', substring-before(from, ' mailto:'), ' -&gt; ', substring-after(to, 'mailto:'), ' on ', translate(date, '/', '-'), ': ', normalize-space(substring(normalize-space(text), 1, 40)), '&#10;')"/>
    </xsl:for-each>
  </xsl:template>

  <xsl:template match="person">
    <xsl:variable name="first" select="substring-before(name, ' ')"/>
    <xsl:variable name="last" select="substring-after(name, ' ')"/>
    <xsl:variable name="mail" select="substring-after(emailaddress, 'mailto:')"/>
    <xsl:value-of select="concat(@id, ': ', translate($last, $lower, $upper), ', ', substring($first, 1, 1), '. (', string-length(name), ')')"/>
    <xsl:value-of select="concat(' user=', substring-before($mail, '@'), ' host=', translate(substring-after($mail, '@'), '.', '_'))"/>
    <xsl:if test="starts-with(phone, '+1 ')">
      <xsl:value-of select="concat(' local=', normalize-space(translate(phone, '+()', '   ')))"/>
    </xsl:if>
    <xsl:if test="address">
      <xsl:value-of select="concat(' at ', address/street, ', ', translate(address/city, $accented, $plain), ' ', format-number(address/zipcode, '00000'))"/>
    </xsl:if>
    <xsl:if test="creditcard">
      <xsl:value-of select="concat(' card=', translate(substring(creditcard, 1, 14), '0123456789', '**********'), substring(creditcard, 15))"/>
    </xsl:if>
    <xsl:text>&#10;</xsl:text>
  </xsl:template>

  <xsl:template match="category">
    <xsl:value-of select="concat(@id, ' ', translate(@label, $punctuation, '+()'), ': ', normalize-space(concat(' ', name, ' ', substring(normalize-space(description), 1, 50), ' ')), '&#10;')"/>
  </xsl:template>
</xsl:stylesheet>
