<?xml version="1.0" encoding="UTF-8"?>
<!-- The English certificate report (IDR_XSL509) over the engine's chain
     description (<certificateChain> with one <certificate> per certificate,
     the main one first): whether it is in force now, in words and colour,
     then who it names and who issued it. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no"/>

  <xsl:template name="time">
    <xsl:param name="iso"/>
    <xsl:choose>
      <xsl:when test="string-length($iso) &gt;= 19">
        <xsl:value-of select="concat(substring($iso, 1, 10), ' ', substring($iso, 12, 8), ' UTC')"/>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$iso"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="/certificateChain">
    <xsl:variable name="main" select="certificate[@index = '0']"/>
    <html lang="en">
      <head>
        <meta charset="UTF-8"/>
        <meta name="viewport" content="width=device-width, initial-scale=1"/>
        <title><xsl:value-of select="$main/commonName"/></title>
        <style>
*{box-sizing:border-box}
body{font-family:'DejaVu Sans',Arial,sans-serif;font-size:10pt;color:#222;margin:12px;overflow-wrap:anywhere;word-break:break-word}
header{display:flex;align-items:center;gap:12px;margin-bottom:10px}
header img{width:48px;height:auto}
h1{font-size:1.3em;margin:0;color:#132A52}
h2{font-size:1.05em;margin:0 0 .4em}
.verdict{padding:.6em .8em;border:2px solid;border-radius:4px;margin:0 0 1em;font-weight:bold}
.current{border-color:#1b7a2e;background:#eaf6ec;color:#0f4d1c}
.expired{border-color:#b3261e;background:#fbeaea;color:#7a130e}
.not-yet-valid{border-color:#a86200;background:#fff4e0;color:#633900}
section{border:1px solid #bbb;border-radius:3px;padding:.6em .8em;margin:0 0 1em;break-inside:avoid;page-break-inside:avoid}
dl{margin:0;display:grid;grid-template-columns:minmax(7em,max-content) minmax(0,1fr);gap:.2em .9em}
dt{color:#555}dd{margin:0}
@media (max-width:420px){dl{grid-template-columns:minmax(0,1fr)}}
@media print{body{margin:0;font-size:9.5pt}@page{size:A4;margin:15mm}.verdict{-webkit-print-color-adjust:exact;print-color-adjust:exact}}
        </style>
      </head>
      <body>
        <header>
          <img src="certi.gif" alt=""/>
          <h1><xsl:value-of select="$main/commonName"/></h1>
        </header>
        <div class="verdict {$main/@validity}" role="status">
          <xsl:choose>
            <xsl:when test="$main/@validity = 'expired'">Certificate EXPIRED on </xsl:when>
            <xsl:when test="$main/@validity = 'not-yet-valid'">Certificate not valid yet: from </xsl:when>
            <xsl:otherwise>Certificate in force until </xsl:otherwise>
          </xsl:choose>
          <xsl:call-template name="time">
            <xsl:with-param name="iso" select="$main/notAfter[$main/@validity != 'not-yet-valid'] | $main/notBefore[$main/@validity = 'not-yet-valid']"/>
          </xsl:call-template>
          <xsl:if test="$main/@qualified = 'true'"> · qualified certificate</xsl:if>
        </div>
        <xsl:for-each select="certificate">
          <section>
            <h2>
              <xsl:choose>
                <xsl:when test="@index = '0'">Certificate</xsl:when>
                <xsl:otherwise>Issuer <xsl:value-of select="@index"/></xsl:otherwise>
              </xsl:choose>: <xsl:value-of select="commonName"/>
            </h2>
            <dl>
              <xsl:if test="string(givenName) or string(surname)">
                <dt>Name</dt><dd><xsl:value-of select="normalize-space(concat(givenName, ' ', surname))"/></dd>
              </xsl:if>
              <xsl:if test="string(subjectSerial)"><dt>Identity number</dt><dd><xsl:value-of select="subjectSerial"/></dd></xsl:if>
              <xsl:if test="string(identifier)"><dt>Certificate identifier</dt><dd><xsl:value-of select="identifier"/></dd></xsl:if>
              <dt>Subject</dt><dd><xsl:value-of select="subject"/></dd>
              <dt>Issuer</dt><dd><xsl:value-of select="issuer"/></dd>
              <dt>Serial number</dt><dd><xsl:value-of select="serialNumber"/></dd>
              <dt>Valid from</dt><dd><xsl:call-template name="time"><xsl:with-param name="iso" select="notBefore"/></xsl:call-template></dd>
              <dt>Valid until</dt><dd><xsl:call-template name="time"><xsl:with-param name="iso" select="notAfter"/></xsl:call-template></dd>
            </dl>
          </section>
        </xsl:for-each>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
