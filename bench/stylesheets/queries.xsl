<?xml version="1.0" encoding="UTF-8"?>
<!-- Queries in the style of the XMark benchmark, with joins through xsl:key, rendered as HTML. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html"/>

  <xsl:key name="person-by-id" match="person" use="@id"/>
  <xsl:key name="item-by-id" match="item" use="@id"/>
  <xsl:key name="closed-by-buyer" match="closed_auction" use="buyer/@person"/>
  <xsl:key name="people-by-interest" match="person" use="profile/interest/@category"/>

  <xsl:template match="/site">
    <html>
      <head><title>Auction queries</title></head>
      <body>
        <h2>Q1: name of person0</h2>
        <p><xsl:value-of select="key('person-by-id', 'person0')/name"/></p>

        <h2>Q2: first bid increase of each open auction</h2>
        <ol>
          <xsl:for-each select="open_auctions/open_auction[bidder]">
            <li><xsl:value-of select="bidder[1]/increase"/></li>
          </xsl:for-each>
        </ol>

        <h2>Q3: open auctions whose last increase is at least twice the first</h2>
        <table>
          <xsl:for-each select="open_auctions/open_auction[bidder[1]/increase * 2 &lt;= bidder[last()]/increase]">
            <tr>
              <td><xsl:value-of select="@id"/></td>
              <td><xsl:value-of select="bidder[1]/increase"/></td>
              <td><xsl:value-of select="bidder[last()]/increase"/></td>
            </tr>
          </xsl:for-each>
        </table>

        <h2>Q5: closed auctions sold for 40 or more</h2>
        <p><xsl:value-of select="count(closed_auctions/closed_auction[price &gt;= 40])"/></p>

        <h2>Q6: items per region</h2>
        <ul>
          <xsl:for-each select="regions/*">
            <li><xsl:value-of select="concat(name(), ': ', count(item))"/></li>
          </xsl:for-each>
        </ul>

        <h2>Q7: pieces of prose</h2>
        <p><xsl:value-of select="count(//description) + count(//annotation) + count(//emailaddress)"/></p>

        <h2>Q8 and Q9: purchases per person, with the European items bought</h2>
        <table>
          <tr><th>Person</th><th>Bought</th><th>Spent</th><th>European items</th></tr>
          <xsl:for-each select="people/person">
            <xsl:variable name="bought" select="key('closed-by-buyer', @id)"/>
            <tr>
              <td><xsl:value-of select="name"/></td>
              <td><xsl:value-of select="count($bought)"/></td>
              <td><xsl:value-of select="format-number(sum($bought/price), '0.00')"/></td>
              <td>
                <xsl:for-each select="key('item-by-id', $bought/itemref/@item)[parent::europe]">
                  <xsl:if test="position() &gt; 1">; </xsl:if>
                  <xsl:value-of select="name"/>
                </xsl:for-each>
              </td>
            </tr>
          </xsl:for-each>
        </table>

        <h2>Q10: people interested in each category</h2>
        <table>
          <xsl:for-each select="categories/category">
            <xsl:variable name="fans" select="key('people-by-interest', @id)"/>
            <tr>
              <td><xsl:value-of select="name"/></td>
              <td><xsl:value-of select="count($fans)"/></td>
              <td><xsl:value-of select="count($fans[profile/gender = 'female'])"/></td>
              <td><xsl:value-of select="$fans[1]/emailaddress"/></td>
            </tr>
          </xsl:for-each>
        </table>

        <h2>Q13: Australian items with their descriptions</h2>
        <xsl:for-each select="regions/australia/item">
          <div class="item" id="{@id}">
            <h3><xsl:value-of select="name"/></h3>
            <xsl:copy-of select="description/node()"/>
          </div>
        </xsl:for-each>

        <h2>Q14: items whose description mentions gold</h2>
        <ul>
          <xsl:for-each select="regions/*/item[contains(description, 'gold')]">
            <li><xsl:value-of select="name"/></li>
          </xsl:for-each>
        </ul>

        <h2>Q17: people without a homepage</h2>
        <p><xsl:value-of select="count(people/person[not(homepage)])"/></p>

        <h2>Q19: items by location</h2>
        <table>
          <xsl:for-each select="regions/*/item">
            <xsl:sort select="location"/>
            <xsl:sort select="name"/>
            <tr><td><xsl:value-of select="location"/></td><td><xsl:value-of select="name"/></td></tr>
          </xsl:for-each>
        </table>

        <h2>Q20: people by income</h2>
        <xsl:variable name="incomes" select="people/person/profile/@income"/>
        <table>
          <tr><th>preferred</th><td><xsl:value-of select="count($incomes[. &gt;= 100000])"/></td></tr>
          <tr><th>standard</th><td><xsl:value-of select="count($incomes[. &lt; 100000 and . &gt;= 30000])"/></td></tr>
          <tr><th>challenge</th><td><xsl:value-of select="count($incomes[. &lt; 30000])"/></td></tr>
          <tr><th>n/a</th><td><xsl:value-of select="count(people/person) - count($incomes)"/></td></tr>
        </table>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
