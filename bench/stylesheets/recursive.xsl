<?xml version="1.0" encoding="UTF-8"?>
<!-- Work done by recursive named templates. Every recursion is bounded by the
     size of one record (bids of one auction, letters of one name, bits of one
     number) or halves its input (the sum of all prices), so its depth stays far
     below the processor's template depth limit at any document size. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="UTF-8" indent="yes"/>

  <xsl:template match="/site">
    <recursion>
      <sales>
        <xsl:variable name="total">
          <xsl:call-template name="sum-halves">
            <xsl:with-param name="nodes" select="closed_auctions/closed_auction/price"/>
          </xsl:call-template>
        </xsl:variable>
        <xsl:attribute name="total">
          <xsl:value-of select="format-number($total, '0.00')"/>
        </xsl:attribute>
        <xsl:attribute name="check">
          <xsl:value-of select="format-number(sum(closed_auctions/closed_auction/price), '0.00')"/>
        </xsl:attribute>
      </sales>
      <xsl:apply-templates select="open_auctions/open_auction"/>
      <xsl:apply-templates select="people/person"/>
      <xsl:apply-templates select="regions/*/item/description"/>
    </recursion>
  </xsl:template>

  <!-- Sum of a node-set by splitting it in halves: depth log2 of its size. -->
  <xsl:template name="sum-halves">
    <xsl:param name="nodes"/>
    <xsl:variable name="n" select="count($nodes)"/>
    <xsl:choose>
      <xsl:when test="$n = 0">0</xsl:when>
      <xsl:when test="$n = 1"><xsl:value-of select="number($nodes)"/></xsl:when>
      <xsl:otherwise>
        <xsl:variable name="half" select="floor($n div 2)"/>
        <xsl:variable name="left">
          <xsl:call-template name="sum-halves">
            <xsl:with-param name="nodes" select="$nodes[position() &lt;= $half]"/>
          </xsl:call-template>
        </xsl:variable>
        <xsl:variable name="right">
          <xsl:call-template name="sum-halves">
            <xsl:with-param name="nodes" select="$nodes[position() &gt; $half]"/>
          </xsl:call-template>
        </xsl:variable>
        <xsl:value-of select="$left + $right"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="open_auction">
    <auction id="{@id}" initial="{initial}">
      <xsl:call-template name="running-total">
        <xsl:with-param name="bids" select="bidder"/>
        <xsl:with-param name="total" select="number(initial)"/>
      </xsl:call-template>
    </auction>
  </xsl:template>

  <!-- One element per bid with the price after it; depth is the number of bids. -->
  <xsl:template name="running-total">
    <xsl:param name="bids"/>
    <xsl:param name="total"/>
    <xsl:param name="i" select="1"/>
    <xsl:if test="$i &lt;= count($bids)">
      <xsl:variable name="now" select="$total + $bids[$i]/increase"/>
      <bid n="{$i}" by="{$bids[$i]/personref/@person}" price="{format-number($now, '0.00')}"/>
      <xsl:call-template name="running-total">
        <xsl:with-param name="bids" select="$bids"/>
        <xsl:with-param name="total" select="$now"/>
        <xsl:with-param name="i" select="$i + 1"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <xsl:template match="person">
    <person id="{@id}">
      <reversed>
        <xsl:call-template name="reverse">
          <xsl:with-param name="text" select="name"/>
        </xsl:call-template>
      </reversed>
      <xsl:if test="profile/@income">
        <income-bits>
          <xsl:call-template name="binary">
            <xsl:with-param name="n" select="floor(profile/@income)"/>
          </xsl:call-template>
        </income-bits>
      </xsl:if>
      <xsl:if test="creditcard">
        <card-digit-sum>
          <xsl:call-template name="digit-sum">
            <xsl:with-param name="text" select="translate(creditcard, ' ', '')"/>
          </xsl:call-template>
        </card-digit-sum>
      </xsl:if>
    </person>
  </xsl:template>

  <!-- A string backwards, one character per call: depth is its length. -->
  <xsl:template name="reverse">
    <xsl:param name="text"/>
    <xsl:if test="string-length($text) &gt; 0">
      <xsl:call-template name="reverse">
        <xsl:with-param name="text" select="substring($text, 2)"/>
      </xsl:call-template>
      <xsl:value-of select="substring($text, 1, 1)"/>
    </xsl:if>
  </xsl:template>

  <!-- A whole number in base 2: depth is its number of bits. -->
  <xsl:template name="binary">
    <xsl:param name="n"/>
    <xsl:if test="$n &gt;= 2">
      <xsl:call-template name="binary">
        <xsl:with-param name="n" select="floor($n div 2)"/>
      </xsl:call-template>
    </xsl:if>
    <xsl:value-of select="$n mod 2"/>
  </xsl:template>

  <!-- Sum of the digits of a string: depth is its length. -->
  <xsl:template name="digit-sum">
    <xsl:param name="text"/>
    <xsl:param name="sum" select="0"/>
    <xsl:choose>
      <xsl:when test="$text = ''"><xsl:value-of select="$sum"/></xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="digit-sum">
          <xsl:with-param name="text" select="substring($text, 2)"/>
          <xsl:with-param name="sum" select="$sum + substring($text, 1, 1)"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The outline of a description: nesting of lists, recursing through apply-templates. -->
  <xsl:template match="description">
    <outline item="{../@id}">
      <xsl:apply-templates select="parlist | text"/>
    </outline>
  </xsl:template>

  <xsl:template match="parlist">
    <xsl:param name="depth" select="1"/>
    <list depth="{$depth}" items="{count(listitem)}">
      <xsl:apply-templates select="listitem/parlist | listitem/text">
        <xsl:with-param name="depth" select="$depth + 1"/>
      </xsl:apply-templates>
    </list>
  </xsl:template>

  <xsl:template match="text">
    <xsl:param name="depth" select="1"/>
    <text depth="{$depth}" marked="{count(.//bold | .//keyword | .//emph)}" first="{substring-before(concat(normalize-space(.), ' '), ' ')}"/>
  </xsl:template>
</xsl:stylesheet>
