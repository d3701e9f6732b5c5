<?xml version="1.0" encoding="UTF-8"?>
<!-- An HTML report of the auction site: summary figures and sorted tables. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>
  <xsl:decimal-format name="euro" decimal-separator="," grouping-separator="."/>

  <xsl:template match="/site">
    <html>
      <head><title>Auction report</title></head>
      <body>
        <h1>Auction report</h1>
        <table class="summary">
          <tr><th>Items</th><td><xsl:value-of select="count(regions/*/item)"/></td></tr>
          <tr><th>People</th><td><xsl:value-of select="count(people/person)"/></td></tr>
          <tr><th>Open auctions</th><td><xsl:value-of select="count(open_auctions/open_auction)"/></td></tr>
          <tr><th>Closed auctions</th><td><xsl:value-of select="count(closed_auctions/closed_auction)"/></td></tr>
          <tr>
            <th>Sales</th>
            <td><xsl:value-of select="format-number(sum(closed_auctions/closed_auction/price), '#,##0.00')"/></td>
          </tr>
          <tr>
            <th>Mean income</th>
            <td>
              <xsl:value-of select="format-number(sum(people/person/profile/@income) div count(people/person/profile/@income), '#.##0,00', 'euro')"/>
            </td>
          </tr>
        </table>
        <xsl:apply-templates select="regions/*"/>
        <xsl:apply-templates select="people"/>
        <xsl:apply-templates select="closed_auctions"/>
        <xsl:apply-templates select="open_auctions"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="regions/*">
    <h2>Items in <xsl:value-of select="name()"/></h2>
    <table>
      <tr><th>Id</th><th>Name</th><th>Location</th><th>Quantity</th><th>Payment</th><th>Categories</th></tr>
      <xsl:for-each select="item">
        <xsl:sort select="name"/>
        <xsl:sort select="@id"/>
        <tr>
          <xsl:if test="@featured = 'yes'">
            <xsl:attribute name="class">featured</xsl:attribute>
          </xsl:if>
          <td><xsl:value-of select="@id"/></td>
          <td><xsl:value-of select="name"/></td>
          <td><xsl:value-of select="location"/></td>
          <td align="right"><xsl:value-of select="quantity"/></td>
          <td><xsl:value-of select="payment"/></td>
          <td align="right"><xsl:value-of select="count(incategory)"/></td>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="people">
    <h2>People by income</h2>
    <table>
      <tr><th>Name</th><th>Email</th><th>City</th><th>Country</th><th>Income</th><th>Income (euro)</th></tr>
      <xsl:for-each select="person">
        <xsl:sort select="profile/@income" data-type="number" order="descending"/>
        <xsl:sort select="name"/>
        <tr>
          <td><xsl:value-of select="name"/></td>
          <td><a href="{emailaddress}"><xsl:value-of select="substring-after(emailaddress, 'mailto:')"/></a></td>
          <td><xsl:value-of select="address/city"/></td>
          <td><xsl:value-of select="address/country"/></td>
          <xsl:choose>
            <xsl:when test="profile/@income">
              <td align="right"><xsl:value-of select="format-number(profile/@income, '#,##0.00')"/></td>
              <td align="right"><xsl:value-of select="format-number(profile/@income, '#.##0,00', 'euro')"/></td>
            </xsl:when>
            <xsl:otherwise><td>n/a</td><td>n/a</td></xsl:otherwise>
          </xsl:choose>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="closed_auctions">
    <h2>Closed auctions by price</h2>
    <table>
      <tr><th>Item</th><th>Price</th><th>Quantity</th><th>Total</th><th>Date</th><th>Type</th></tr>
      <xsl:for-each select="closed_auction">
        <xsl:sort select="price" data-type="number" order="descending"/>
        <xsl:sort select="itemref/@item"/>
        <tr>
          <td><xsl:value-of select="itemref/@item"/></td>
          <td align="right"><xsl:value-of select="format-number(price, '0.00')"/></td>
          <td align="right"><xsl:value-of select="quantity"/></td>
          <td align="right"><xsl:value-of select="format-number(price * quantity, '#,##0.00')"/></td>
          <td><xsl:value-of select="date"/></td>
          <td><xsl:value-of select="type"/></td>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template match="open_auctions">
    <h2>Open auctions by current bid</h2>
    <table>
      <tr><th>Auction</th><th>Initial</th><th>Current</th><th>Bids</th><th>Mean increase</th><th>Rise</th></tr>
      <xsl:for-each select="open_auction">
        <xsl:sort select="current" data-type="number" order="descending"/>
        <xsl:sort select="count(bidder)" data-type="number"/>
        <xsl:sort select="@id"/>
        <tr>
          <td><xsl:value-of select="@id"/></td>
          <td align="right"><xsl:value-of select="format-number(initial, '#,##0.00')"/></td>
          <td align="right"><xsl:value-of select="format-number(current, '#,##0.00')"/></td>
          <td align="right"><xsl:value-of select="count(bidder)"/></td>
          <td align="right">
            <xsl:if test="bidder">
              <xsl:value-of select="format-number(sum(bidder/increase) div count(bidder), '0.00')"/>
            </xsl:if>
          </td>
          <td align="right"><xsl:value-of select="format-number((current - initial) div initial, '0.0%')"/></td>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>
</xsl:stylesheet>
