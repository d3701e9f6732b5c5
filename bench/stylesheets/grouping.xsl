<?xml version="1.0" encoding="UTF-8"?>
<!-- Groups the site's records with the Muenchian method, one xsl:key per grouping. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8"/>

  <xsl:key name="items-by-location" match="item" use="location"/>
  <xsl:key name="people-by-country" match="person" use="address/country"/>
  <xsl:key name="people-by-place" match="person" use="concat(address/country, '|', address/city)"/>
  <xsl:key name="categories-by-label" match="category" use="@label"/>
  <xsl:key name="closed-by-seller" match="closed_auction" use="seller/@person"/>
  <xsl:key name="open-by-bids" match="open_auction" use="count(bidder)"/>
  <xsl:key name="person-by-id" match="person" use="@id"/>

  <xsl:template match="/site">
    <html>
      <head><title>Grouped auction data</title></head>
      <body>
        <h2>Items by location</h2>
        <table>
          <xsl:for-each select="regions/*/item[generate-id() = generate-id(key('items-by-location', location)[1])]">
            <xsl:sort select="location"/>
            <xsl:variable name="group" select="key('items-by-location', location)"/>
            <tr>
              <td><xsl:value-of select="location"/></td>
              <td><xsl:value-of select="count($group)"/></td>
              <td><xsl:value-of select="sum($group/quantity)"/></td>
              <td><xsl:value-of select="count($group[@featured = 'yes'])"/></td>
            </tr>
          </xsl:for-each>
        </table>

        <h2>People by country and city</h2>
        <xsl:for-each select="people/person[address][count(. | key('people-by-country', address/country)[1]) = 1]">
          <xsl:sort select="address/country"/>
          <h3><xsl:value-of select="address/country"/> (<xsl:value-of select="count(key('people-by-country', address/country))"/>)</h3>
          <ul>
            <xsl:for-each select="key('people-by-country', address/country)[generate-id() = generate-id(key('people-by-place', concat(address/country, '|', address/city))[1])]">
              <xsl:sort select="address/city"/>
              <xsl:variable name="place" select="key('people-by-place', concat(address/country, '|', address/city))"/>
              <li>
                <xsl:value-of select="address/city"/>
                <xsl:text>: </xsl:text>
                <xsl:value-of select="count($place)"/>
                <xsl:text> people, </xsl:text>
                <xsl:value-of select="count($place[profile/@income])"/>
                <xsl:text> with income</xsl:text>
              </li>
            </xsl:for-each>
          </ul>
        </xsl:for-each>

        <h2>Categories by department</h2>
        <dl>
          <xsl:for-each select="categories/category[generate-id() = generate-id(key('categories-by-label', @label)[1])]">
            <xsl:sort select="@label"/>
            <dt title="{@label}"><xsl:value-of select="@label"/></dt>
            <dd>
              <xsl:for-each select="key('categories-by-label', @label)">
                <xsl:if test="position() &gt; 1">, </xsl:if>
                <xsl:value-of select="name"/>
              </xsl:for-each>
            </dd>
          </xsl:for-each>
        </dl>

        <h2>Sales by seller</h2>
        <table>
          <xsl:for-each select="closed_auctions/closed_auction[generate-id() = generate-id(key('closed-by-seller', seller/@person)[1])]">
            <xsl:sort select="sum(key('closed-by-seller', seller/@person)/price)" data-type="number" order="descending"/>
            <xsl:sort select="seller/@person"/>
            <xsl:variable name="sales" select="key('closed-by-seller', seller/@person)"/>
            <tr>
              <td><xsl:value-of select="key('person-by-id', seller/@person)/name"/></td>
              <td><xsl:value-of select="count($sales)"/></td>
              <td><xsl:value-of select="format-number(sum($sales/price), '0.00')"/></td>
            </tr>
          </xsl:for-each>
        </table>

        <h2>Open auctions by number of bids</h2>
        <table>
          <xsl:for-each select="open_auctions/open_auction[generate-id() = generate-id(key('open-by-bids', count(bidder))[1])]">
            <xsl:sort select="count(bidder)" data-type="number"/>
            <xsl:variable name="auctions" select="key('open-by-bids', count(bidder))"/>
            <tr>
              <td><xsl:value-of select="count(bidder)"/></td>
              <td><xsl:value-of select="count($auctions)"/></td>
              <td><xsl:value-of select="format-number(sum($auctions/current) div count($auctions), '0.00')"/></td>
            </tr>
          </xsl:for-each>
        </table>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
